#pragma once
// The audio module's component classes for scene files: AudioSource and AudioListener.
namespace zirna {
class ClassRegistry;
void registerAudioClasses(ClassRegistry& r);
}  // namespace zirna

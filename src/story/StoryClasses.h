#pragma once
// The classes of the story level: its script, cut-scene, sounds and captions, for the game's roster.
namespace zirna {
class ClassRegistry;
void registerStoryClasses(ClassRegistry& registry);
}  // namespace zirna

#pragma once
// The render module's component classes for scene files: Camera,
// MeshRenderer, SkinnedMeshRenderer, Light and LineRenderer.
namespace zirna {
class ClassRegistry;
void registerRenderClasses(ClassRegistry& r);
}  // namespace zirna

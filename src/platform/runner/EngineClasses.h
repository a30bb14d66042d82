#pragma once
// The engine's own component classes and systems, wired into a world.
namespace zirna {
class ClassRegistry;
class World;
void registerEngineClasses(ClassRegistry& registry);
// Adds the engine systems (physics, navigation, animation, audio...) to a world.
void installEngineSystems(World& world, bool headless);
}  // namespace zirna

#pragma once
// The classes of the title screen and its controls, for the game's roster.
namespace zirna {
class ClassRegistry;
void registerMenuClasses(ClassRegistry& registry);
}  // namespace zirna

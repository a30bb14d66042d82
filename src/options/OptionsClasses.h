#pragma once
// The player's options and the screen that sets them, for the game's roster.
namespace zirna {
class ClassRegistry;
void registerOptionsClasses(ClassRegistry& registry);
}  // namespace zirna

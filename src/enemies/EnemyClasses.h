#pragma once
// The classes of the enemies, for the game's roster.
namespace zirna {
class ClassRegistry;
void registerEnemyClasses(ClassRegistry& registry);
}  // namespace zirna

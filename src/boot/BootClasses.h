#pragma once
// The classes of the boot: remote switches, the start-up chain, the enemy-look switch, for the game's roster.
namespace zirna {
class ClassRegistry;
void registerBootClasses(ClassRegistry& registry);
}  // namespace zirna

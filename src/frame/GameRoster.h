#pragma once
// The game's component roster: every class the scenes may attach, the
// game's shared static fields as the dump shows them, and what the runner
// needs to know of the game (the player's tag, what a direct level start
// creates first).
namespace zirna {
class ClassRegistry;
void registerGameClasses(ClassRegistry& registry);
}  // namespace zirna

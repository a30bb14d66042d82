#pragma once
// The classes of the in-game screen, items, furniture and traps, for the game's roster.
namespace zirna {
class ClassRegistry;
void registerInteractionClasses(ClassRegistry& registry);
}  // namespace zirna

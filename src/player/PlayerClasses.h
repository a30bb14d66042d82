#pragma once
// The classes of the player: body, movement, look and the aiming tools, for the game's roster.
namespace zirna {
class ClassRegistry;
void registerPlayerClasses(ClassRegistry& registry);
}  // namespace zirna

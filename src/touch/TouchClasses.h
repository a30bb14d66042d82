#pragma once
// The classes of the touch zones, for the game's roster.
namespace zirna {
class ClassRegistry;
void registerTouchClasses(ClassRegistry& registry);
}  // namespace zirna

#pragma once
// The game's component roster: every class the scenes may attach, and the
// game's shared static fields as the dump shows them.
namespace zirna {
class ClassRegistry;
void registerGameClasses(ClassRegistry& registry);
}  // namespace zirna

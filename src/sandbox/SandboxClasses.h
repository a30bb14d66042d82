#pragma once
// The classes of the sandbox, for the game's roster.
namespace zirna {
class ClassRegistry;
void registerSandboxClasses(ClassRegistry& registry);
}  // namespace zirna

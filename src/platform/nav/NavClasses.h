#pragma once
// The navigation module's component classes, for the engine's roster.
namespace zirna {

class ClassRegistry;

// NavSurface and NavAgent (the world also needs a NavWorld system).
void registerNavClasses(ClassRegistry& r);

}  // namespace zirna

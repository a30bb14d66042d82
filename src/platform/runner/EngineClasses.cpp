#include "platform/runner/EngineClasses.h"

#include "platform/core/World.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void registerEngineClasses(ClassRegistry& registry) { MeshFilter::registerClass(registry); }

void installEngineSystems(World& world, bool headless) {
  (void)world;
  (void)headless;
}

}  // namespace zirna

#include "platform/runner/EngineClasses.h"

#include <memory>

#include "platform/anim/AnimClasses.h"
#include "platform/anim/AnimSystem.h"
#include "platform/core/World.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void registerEngineClasses(ClassRegistry& registry) {
  MeshFilter::registerClass(registry);
  registerAnimClasses(registry);
}

void installEngineSystems(World& world, bool headless) {
  (void)headless;
  world.addSystem(std::make_unique<AnimSystem>(world));
}

}  // namespace zirna

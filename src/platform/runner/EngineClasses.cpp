#include "platform/runner/EngineClasses.h"

#include <memory>

#include "platform/anim/AnimClasses.h"
#include "platform/anim/AnimSystem.h"
#include "platform/audio/AudioClasses.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/nav/NavClasses.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneSwitch.h"
#include "platform/services/AdCard.h"
#include "platform/scene/TimedMessage.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

void registerEngineClasses(ClassRegistry& registry) {
  MeshFilter::registerClass(registry);
  registerAnimClasses(registry);
  registerAudioClasses(registry);
  registerNavClasses(registry);
  registerPhysicsClasses(registry);
  registerUiClasses(registry);
  registerRenderClasses(registry);
  SceneSwitch::registerClass(registry);
  AdCard::registerClass(registry);
  TimedMessage::registerClass(registry);
}

void installEngineSystems(World& world, bool headless) {
  world.addSystem(std::make_unique<PhysicsWorld>(world));
  world.addSystem(std::make_unique<NavWorld>(world));
  world.addSystem(std::make_unique<AnimSystem>(world));
  world.addSystem(std::make_unique<UiSystem>(world));
  // Keeps the look of the scene (fog, sky, cameras) headless too; draws only with GL.
  world.addSystem(std::make_unique<RenderSystem>(world));
  // Headless runs record every sound in the trace; a window plays them (or
  // records them too when no audio device opens).
  world.addSystem(std::make_unique<AudioSystem>(world, headless ? AudioBackendKind::Recording : AudioBackendKind::OpenAL));
}

}  // namespace zirna

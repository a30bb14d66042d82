/*
 * Passes the component's scene name to the world and registers that field and operation for use by
 * name.
 */
#include "platform/scene/SceneSwitch.h"

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void SceneSwitch::Load() { world().loadScene(scene); }

void SceneSwitch::registerClass(ClassRegistry& r) {
  r.add<SceneSwitch>("SceneSwitch").field("scene", &SceneSwitch::scene).op<&SceneSwitch::Load>("Load");
}

}  // namespace zirna

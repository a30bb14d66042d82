#include "sandbox/PlayerMod.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "player/Player.h"
#include "sandbox/ModMenu.h"

namespace zirna {

void PlayerMod::onStart() {
  p = getComponent<Player>();
  menu = world().findFirst<ModMenu>();
}

void PlayerMod::OnSizeChange(float val) {
  if (curItem) curItem->transform().setLocalScale(Vec3(val));
}

void PlayerMod::TurnOnLine() { Line->setActive(true); }

void PlayerMod::registerClass(ClassRegistry& r) {
  r.add<PlayerMod>("PlayerMod")
      .field("p", &PlayerMod::p)
      .field("menu", &PlayerMod::menu)
      .field("curItem", &PlayerMod::curItem)
      .field("Line", &PlayerMod::Line)
      .field("freezed", &PlayerMod::freezed)
      .op<&PlayerMod::OnSizeChange>("OnSizeChange")
      .op<&PlayerMod::TurnOnLine>("TurnOnLine");
}

}  // namespace zirna

/*
 * Handles the object held in sandbox mode, kept in curItem apart from the player's own carried
 * item. An object leaves the hand by Release, which puts it into the world, or by Cancel_, which
 * destroys it; both then clear curItem and hide the line. Taking hold is not done here: other code
 * sets curItem.
 */
#include "sandbox/PlayerMod.h"

#include <algorithm>

#include "frame/Vocabulary.h"
#include "interaction/ItemSpawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/ClassRegistry.h"
#include "player/Player.h"
#include "sandbox/ModMenu.h"

namespace zirna {

namespace {
constexpr float kGroupMass = 0.3f;
}  // namespace

void PlayerMod::onStart() {
  p = getComponent<Player>();
  menu = world().findFirst<ModMenu>();
}

void PlayerMod::OnSizeChange(float val) {
  // The value is the new scale on all axes, not a step added to the old one.
  if (curItem) curItem->transform().setLocalScale(Vec3(val));
}

// Only stored; it takes effect at the next Release and holds for later objects until changed.
void PlayerMod::Freeze(bool fr) { freezed = fr; }

void PlayerMod::Release() {
  if (!curItem) return;
  GameObject& obj = *curItem;
  obj.setParent(world().findObject(vocab::kObjCreatedItems), true);
  // While frozen, no body is added and an existing one is left as it is.
  if (!freezed) {
    Rigidbody* body = obj.getComponent<Rigidbody>();
    // A body the object already has is reused, so releasing it again does not add a second.
    if (!body) body = obj.addComponent<Rigidbody>();
    if (obj.name() == vocab::kObjDoor) body->setConstraints(RigidbodyConstraints::FreezeRotation);
    // Reads curItem, so it has to come before the handle is cleared below.
    if (InOriginalObjectsGroup()) body->setMass(kGroupMass);
  }
  curItem = nullptr;
  TurnOffLine();
}

bool PlayerMod::InOriginalObjectsGroup() {
  // Compares handles, so it needs the menu found in onStart; an object not in the list gives
  // false.
  return std::find(menu->items.begin(), menu->items.end(), curItem) != menu->items.end();
}

void PlayerMod::TurnOffLine() { Line->setActive(false); }

void PlayerMod::TurnOnLine() { Line->setActive(true); }

void PlayerMod::Cancel_() {
  // Runs even with an empty hand, so the spawner's clone is dealt with before the held object is
  // looked at.
  world().findFirst<ItemSpawner>()->DeleteCloneItem();
  if (!curItem) return;
  world().destroy(curItem.get());
  curItem = nullptr;
  TurnOffLine();
}

void PlayerMod::registerClass(ClassRegistry& r) {
  r.add<PlayerMod>("PlayerMod")
      .field("p", &PlayerMod::p)
      .field("menu", &PlayerMod::menu)
      .field("curItem", &PlayerMod::curItem)
      .field("Line", &PlayerMod::Line)
      .field("freezed", &PlayerMod::freezed)
      .op<&PlayerMod::OnSizeChange>("OnSizeChange")
      .op<&PlayerMod::Freeze>("Freeze")
      .op<&PlayerMod::Release>("Release")
      .op<&PlayerMod::InOriginalObjectsGroup>("InOriginalObjectsGroup")
      .op<&PlayerMod::TurnOffLine>("TurnOffLine")
      .op<&PlayerMod::TurnOnLine>("TurnOnLine")
      .op<&PlayerMod::Cancel_>("Cancel_");
}

}  // namespace zirna

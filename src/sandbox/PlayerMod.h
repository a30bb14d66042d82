#pragma once
// Placement of sandbox objects, on the player's object: the object being
// placed hangs at the end of the pointer line until it is released or
// cancelled. For now it holds the placement state, shows the line and
// resizes the held object; releasing, freezing and cancelling join it with
// the sandbox work.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class ModMenu;
class Player;

class PlayerMod : public Component {
 public:
  Ref<Player> p;
  Ref<ModMenu> menu;
  Ref<GameObject> curItem;  // the object being placed, none when none
  Ref<GameObject> Line;     // the pointer line shown while placing
  bool freezed = false;     // a released object stays in the air

  void onStart() override;
  // The held object takes the size `val` on every axis.
  void OnSizeChange(float val);
  // Shows the pointer line.
  void TurnOnLine();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

#pragma once
// Placement of sandbox objects, on the player's object. A catalogue copy
// hangs at the end of the pointer line (placing) until the player releases
// it into the world, under "CREATEDITEMS", with a body unless freezing is
// on, or cancels it (idle again). The held object can be resized on the way.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class ModMenu;
class Player;

class PlayerMod : public Component {
 public:
  Ref<Player> p;
  Ref<ModMenu> menu;        // its `items` group weighs 0.3 when released
  Ref<GameObject> curItem;  // the object being placed, none when idle
  Ref<GameObject> Line;     // the pointer line shown while placing
  bool freezed = false;     // a released object gets no body and stays in the air

  void onStart() override;
  // The held object takes the size `val` on every axis.
  void OnSizeChange(float val);
  void Freeze(bool fr);
  // Lets the held object go: under "CREATEDITEMS" where it is; with a body
  // (no tipping for a "Door", 0.3 for the menu's group) unless frozen.
  void Release();
  bool InOriginalObjectsGroup();
  void TurnOffLine();
  void TurnOnLine();
  // Deletes the newest sandbox copy and the held object.
  void Cancel_();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

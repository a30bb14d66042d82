#pragma once
// The player's state: flags that the enemy, the traps and the interaction
// controller read, the references the rest of the game reaches the player
// through, and the sandbox toggles for invincibility and invisibility.
//
// Still to come with the interaction and story work: the references `ui`
// (the interaction controller), `one` (the level script), `aud` (the sound
// bank) and `curItem` (the carried item), the first-run lookups (`Cache`)
// and the scanning sequence `RayCasting`, being hit, the bear trap, the
// fatal fall and the suit.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class FirstPersonController;
class RotateCamera;

class Player : public Component {
 public:
  Ref<GameObject> t_;          // the player's own object
  Ref<GameObject> myCamTrans;  // the camera (RotateCamera.OriginTransform); all scanning starts here
  Ref<RotateCamera> rc;        // the look control on the same object
  bool ray = true;             // while true the scanning keeps running
  bool setWoodPlank = false;   // the plank is set into the broken step
  bool inBearTrap = false;
  bool dead = false;
  bool invincible = false;     // sandbox: no attacks, no traps, a fall does not stop the movement
  bool invisible = false;      // sandbox: the enemy stops following
  bool canBeAttacked = true;
  bool inSuit = false;
  bool fading = false;
  Ref<GameObject> sway;        // hold point of a carried item ("Sway")
  Ref<GameObject> volSpot;     // end of the sandbox placement line ("volSpot")
  Ref<FirstPersonController> fp;
  Ref<GameObject> hed;         // the suit's head view, shown while the suit is worn
  float releaseTime = 0.0f;    // seconds the trap's release button has been held, net

  // Toggles `invincible`.
  void Invincible();
  // Becoming invisible: not attacked either. Leaving invisibility: followed
  // again at once, attacked again only when "Invis" runs 0.5 s later.
  void Invisible();
  void Invis();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

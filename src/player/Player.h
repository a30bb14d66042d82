#pragma once
// The player's state: flags that the enemy, the traps and the interaction
// controller read, the references the rest of the game reaches the player
// through, and the sandbox toggles for invincibility and invisibility.
//
// It also runs the sight scan (`RayCasting`): every frame it looks 3 units
// ahead of the camera, tells the interaction controller what is in front,
// shows or hides the interact button, names a looked-at item on the caption
// line and shows the plank preview at the broken step. And it reacts to the
// world: the enemy's hit, the bear trap, the fatal fall and the suit.
//
// For the sandbox it finds room right beside the player for a spawn
// (SpawnableSpot, AllocateZirn, AllocateSpid).
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace zirna {

class Animator;
class AudClips;
class ClassRegistry;
class FirstPersonController;
class Item;
class One;
class RotateCamera;
class UI;

class Player : public Component {
 public:
  Ref<GameObject> t_;          // the player's own object
  Ref<GameObject> myCamTrans;  // the camera (RotateCamera.OriginTransform); all scanning starts here
  Ref<UI> ui;                  // the interaction controller
  Ref<RotateCamera> rc;        // the look control on the same object
  Ref<One> one;                // the level script
  Ref<AudClips> aud;           // the sound bank; `ahhh` is the player's scream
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
  Ref<Item> curItem;           // the item in the hand, at most one
  Ref<GameObject> hed;         // the suit's head view, shown while the suit is worn
  float releaseTime = 0.0f;    // seconds the trap's release button has been held, net

  void onStart() override;    // first run: Cache
  void onEnable() override;   // scanning on
  void onDisable() override;  // scanning off, every RayCasting stopped

  // First-run lookups, then the scan starts by name.
  void Cache();
  // The scan: one pass a frame while `ray` holds.
  Seq RayCasting();
  // Nothing interactable ahead: button hidden, looked-at things forgotten,
  // caption cleared (unless held), plank preview hidden.
  void Close();
  // The caption line shows `s`, whatever caption is being held.
  void SetName(std::string s);

  // The enemy's hit: red flash and a scream on "SFX".
  void RecieveHit();
  // A bear trap closes on the player (`anim` is the trap's controller).
  void BearTrap(Animator& anim);
  // Each frame while trapped: the held release button fills the progress,
  // letting go drains it; a net 5 s frees the player.
  Seq Releasing(Ref<Animator> anim);
  // The trap opens ("done") and goes 2 s later.
  Seq DestroyTrap(Ref<Animator> anim);
  // From a fall trigger of the scene: only a falling player dies.
  void FallenTrig();
  // Death: scream, black, back to the menu 3 s later.
  Seq Die();
  // Suit on or off (reached by name 2 s after the request).
  void ToggleSuit();
  // Room for the empty suit 1.7 units beside the player, on the first free
  // side of four; false (and "no spawning") when all four are blocked.
  bool AllocateBod();
  // A free spot within 1.7 units beside the player, along the world z axis
  // (ahead or behind free) or else the world x axis (right or left free),
  // at his height; the zero vector and "no spot spawning" when all four
  // sides are blocked within 2 units.
  Vec3 SpawnableSpot();
  // `obj` moved to a free spot (true), or "no spawning" and `obj` destroyed.
  bool AllocateZirn(GameObject* obj);
  bool AllocateSpid(GameObject* obj);
  // The throw button: the carried item is thrown.
  void Throw();
  // To black over 1 s, hold `fadeIn` s, back over 1 s.
  Seq FadeForHowLong(float fadeIn);

  // Toggles `invincible`.
  void Invincible();
  // Becoming invisible: not attacked either. Leaving invisibility: followed
  // again at once, attacked again only when "Invis" runs 0.5 s later.
  void Invisible();
  void Invis();

  static void registerClass(ClassRegistry& r);

 private:
  // The scan started at first run and the one started on enabling may both
  // be running; only one pass a frame looks ahead.
  uint64_t lastPassFrame_ = ~uint64_t{0};
  // The free-spot search of the sandbox spawns; false when all sides are blocked.
  bool freeSpot(Vec3& out);
  bool allocate(GameObject* obj);
};

}  // namespace zirna

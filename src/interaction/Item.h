#pragma once
// A carried object: keys, the hammer, loose planks, the teddy, the melon and
// the like. Picked up, it hangs without physics under the player's hand
// anchor ("Sway") at its own carried pose, touching nothing (its colliders
// are off, so it never joins the player's body); let go, it gets a body and
// its colliders back and is pushed out of the hand: dropped under
// "CREATEDITEMS", thrown to the top level of the scene. It sounds the first
// time it lands on the floor after each pick-up.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace zirna {

class AudioSource;
class ClassRegistry;
class Collider;
class Player;

class Item : public Component {
 public:
  Vec3 ChildSwayVector{0.0f};       // carried local position
  Vec4 ChildSwayRot{0.0f};          // carried local rotation: x, y, z Euler degrees (w unused)
  Vec3 ChildSwayScale{1.0f};        // carried local scale, used unless (1, 1, 1)
  Vec3 defaultScale{1.0f};          // the local scale it came with, back when let go
  Ref<Player> p;
  Ref<AudioSource> aud;             // the landing sound
  Ref<GameObject> creatOBJ;         // "CREATEDITEMS", parent of dropped items
  bool canPlay = true;              // the landing sound is armed

  void onStart() override;
  void onContactEnter(const Contact& c) override;

  // Into the hand.
  void Setup();
  // Dropped: under "CREATEDITEMS", pushed down out of the hand with 120.
  void DropReset();
  // Thrown: to the top level, pushed with 200. `l` changes nothing.
  void DropReset(bool l);
  // The per-name collider rules after picking up and after letting go.
  void DoItemChecks();
  void DoItemDropChecks();
  // The teddy in the night: out of the hand after 1 s, no longer an item,
  // and the night event asked to start 2 s after the pick-up.
  Seq TedStuff();

  static void registerClass(ClassRegistry& r);

 private:
  void letGo(GameObject* parent, float push);
  // In the hand the item is no part of the player's body: the colliders the
  // name rules leave on are off until it is let go.
  void holdApart();
  void bringBack();
  std::vector<Ref<Collider>> heldOff_;
};

}  // namespace zirna

#pragma once
// The old woman who hunts the player through the house. She walks her
// navigation agent toward her target, switches between the walking and the
// standing animation, and strikes once she has reached it.
//
// The same component serves the sandbox's ally: with `ally` set she looks
// for an enemy named "Zirna", walks to it and strikes it every `hitRate`
// seconds; four strikes take an enemy's 100 health and leave its dead body
// (`deadZirn`) where it stood.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class Animator;
class AudioSource;
class CapsuleCollider;
class ClassRegistry;
class Collider;
class ModMenu;
class NavAgent;
class Player;

class ZirnaAI : public Component {
 public:
  Ref<NavAgent> nav;
  Ref<Player> p;
  Ref<ModMenu> menu;          // only in the sandbox
  Ref<CapsuleCollider> coll;  // off while touching the stairs
  Ref<ZirnaAI> curZirnn;      // the enemy an ally fights
  Ref<AudioSource> aud;       // the hurt sound
  Ref<GameObject> target;
  Ref<Animator> anim;
  Ref<GameObject> deadZirn;   // left in her place when she dies
  bool follow = true;
  bool ally = false;
  float hitRate = 0.6f;       // seconds between an ally's strikes
  bool hit = false;           // struck during the current arrival
  bool hasTarget = false;
  bool spawnDelay = true;     // standing still for the first second
  float nextFireTime = 0.0f;
  float health = 100.0f;
  bool dead = false;

  void onStart() override;
  void onDestroy() override;
  void onFixedUpdate() override;
  void onUpdate() override;
  void onContactEnter(const Contact& c) override;
  void onContactExit(const Contact& c) override;

  // Cache, a second of standing still, then the hunt.
  Seq Spawn();
  void Cache();
  // An ally's choice of enemy; the sandbox calls it right after spawning one.
  void AllySetup();
  void AllyZirna();
  void NormalZirna();
  // An ally's strike cadence while she stands at her enemy.
  void StartHittin();
  void Attacc();
  void RecieveDMG();
  void Die();

  static void registerClass(ClassRegistry& r);

 private:
  void stand(bool standing);
  // The stairs she is on while they hold her collider off. Switching it off
  // ends the contact that told her so; from then on, she is on them for as
  // long as her capsule's bounds meet theirs.
  Ref<Collider> stairs_;
  // The dead body made ahead for her (its template), so that dying in the
  // middle of a fight copies nothing; freed again if she goes without dying.
  Ref<GameObject> preparedBody_;
};

}  // namespace zirna

/*
 * Drives one enemy or ally from onUpdate: a hunter follows the player and strikes once per
 * arrival, while an ally finds an enemy and strikes on a timer. Both strike through Attacc, which
 * passes the blow to the player or to the other ZirnaAI, whose RecieveDMG may end in Die. Apart
 * from this, the contact handlers and onFixedUpdate switch her collider off on stairs and back on
 * afterwards.
 */
#include "enemies/ZirnaAI.h"

#include "frame/Vocabulary.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/reflect/ClassRegistry.h"
#include "player/Player.h"
#include "sandbox/ModMenu.h"

namespace zirna {

namespace {
constexpr float kSpawnPause = 1.0f;
constexpr float kDamage = 25.0f;
// Clear of the stairs by more than the physics' contact margin, so that
// switching the collider back on does not touch them again at once.
constexpr float kStairClearance = 0.05f;

// This one names a sequence; the four below are animator parameters, idle and walk set as
// booleans, hit and attacked fired as triggers.
const Name kSpawn{"Spawn"};
const Name kIdle{"idle"};
const Name kWalk{"walk"};
const Name kHit{"hit"};
const Name kAttacked{"attacked"};
}  // namespace

void ZirnaAI::onStart() {
  if (deadZirn) {
    world().prepareCopy(*deadZirn);
    // Remembers which template was prepared, since deadZirn is a public field and may name another
    // one by the time she dies.
    preparedBody_ = deadZirn;
  }
  startSequence(Spawn(), kSpawn);
}

void ZirnaAI::onDestroy() {
  if (GameObject* body = preparedBody_.get()) world().releaseCopy(*body);
  preparedBody_ = nullptr;
}

Seq ZirnaAI::Spawn() {
  Cache();
  co_await waitSeconds(kSpawnPause);
  // Holds back only the hunter; onUpdate lets an ally act without waiting for it.
  spawnDelay = false;
}

void ZirnaAI::Cache() {
  nav = getComponent<NavAgent>();
  p = world().findFirst<Player>();
  menu = world().findFirst<ModMenu>();
  aud = getComponent<AudioSource>();
  coll = getComponent<CapsuleCollider>();
  // An ally is left without a target here, which is what makes AllyZirna go looking for an enemy.
  if (!target && !ally) target = &p->gameObject();
}

void ZirnaAI::onUpdate() {
  if (dead) return;
  if (ally) {
    AllyZirna();
  } else if (!spawnDelay) {
    NormalZirna();
  }
}

// Sets both flags together so that exactly one of them is true.
void ZirnaAI::stand(bool standing) {
  anim->setBool(kIdle, standing);
  anim->setBool(kWalk, !standing);
}

void ZirnaAI::NormalZirna() {
  follow = !p->invisible;
  if (p->invisible) {
    // She waits where she is headed; the last destination stays.
    stand(true);
    return;
  }
  nav->setDestination(target->transform().position());
  if (nav->arrived()) {
    stand(true);
    // The hit flag limits her to one strike per arrival and is cleared when she has to walk again.
    // While the player cannot be attacked it stays false, so she strikes as soon as that ends, if
    // she is still there.
    if (!hit && !p->invincible && p->canBeAttacked) Attacc();
  } else {
    stand(false);
    hit = false;
  }
}

void ZirnaAI::AllyZirna() {
  if (!target) {
    AllySetup();
    if (!anim->getBool(kIdle)) stand(true);
    return;
  }
  nav->setDestination(target->transform().position());
  if (nav->arrived()) {
    stand(true);
    StartHittin();
  } else {
    stand(false);
  }
}

void ZirnaAI::AllySetup() {
  if (target) return;
  // An ally may be asked to choose before her own Spawn has run Cache, so the references are
  // fetched here when the menu is missing.
  if (!menu) {
    Cache();
    world().log("cache bc null");
  }
  if (!menu || menu->zirnas.empty()) return;
  GameObject* enemy = world().findObject(vocab::kObjEnemy);
  if (!enemy) return;
  target = enemy;
  curZirnn = enemy->getComponent<ZirnaAI>();
  hasTarget = true;
}

void ZirnaAI::StartHittin() {
  const float now = world().time().time();
  // After a long gap this only arms the timer, and the strike comes a frame later. With a rate of
  // 0.6, a stored time of 0 and frames of 0.02, time 10 stores 9.98; at 10.02 she strikes and
  // stores 10.62, the earliest time for the next strike.
  if (now - hitRate > nextFireTime) {
    nextFireTime = now - world().time().deltaTime();
  } else if (now > nextFireTime) {
    Attacc();
    nextFireTime = world().time().time() + hitRate;
  }
}

void ZirnaAI::Attacc() {
  hit = true;
  anim->setTrigger(kHit);
  if (ally) {
    curZirnn->RecieveDMG();
  } else {
    p->RecieveHit();
  }
}

void ZirnaAI::RecieveDMG() {
  health -= kDamage;
  aud->play();
  anim->setTrigger(kAttacked);
  // Health goes 75, 50, 25, 0, and zero already counts as dead. Written this way, a health that is
  // not a number also ends in death.
  if (!(health > 0.0f)) Die();
}

void ZirnaAI::Die() {
  // Set first, so that onUpdate does nothing more for her even if it is called again before she is
  // gone.
  dead = true;
  const Transform& t = transform();
  world().instantiate(*deadZirn, t.position(), t.rotation());
  // The body made ahead for her is the one just placed, unless it was made
  // of another template than the one she has now.
  if (GameObject* body = preparedBody_.get(); body && body != deadZirn.get()) world().releaseCopy(*body);
  // Cleared so that onDestroy does not release a copy that has been used or already released.
  preparedBody_ = nullptr;
  world().destroy(&gameObject());
}

void ZirnaAI::onFixedUpdate() {
  if (!stairs_) return;
  const Collider& on = *stairs_;
  // The stairs count only while they are enabled and active and her own collider is still off;
  // otherwise there is nothing left to wait for.
  bool still = on.enabled() && on.gameObject().activeInHierarchy() && !coll->enabled();
  if (still) {
    const Bounds a = coll->bounds(), b = on.bounds();
    // The boxes must meet on all three axes, with the clearance added: a gap of 0.04 keeps her
    // collider off, a gap of 0.06 on one axis brings it back.
    still = glm::all(glm::lessThanEqual(a.min, b.max + kStairClearance)) &&
            glm::all(glm::lessThanEqual(b.min, a.max + kStairClearance));
  }
  if (still) return;
  stairs_ = nullptr;
  coll->setEnabled(true);
}

void ZirnaAI::onContactEnter(const Contact& c) {
  if (!c.gameObject || !c.gameObject->compareTag(vocab::kTagStairHelper)) return;
  coll->setEnabled(false);
  // Kept because the contact ends with the collider off, and onFixedUpdate needs the stairs'
  // bounds to tell when she has left.
  stairs_ = c.collider;
}

void ZirnaAI::onContactExit(const Contact& c) {
  if (!c.gameObject || !c.gameObject->compareTag(vocab::kTagStairHelper)) return;
  // Her own collider switched off ends the pair: she has not left the stairs.
  if (c.thisCollider && c.thisCollider == coll.get() && !coll->enabled()) return;
  stairs_ = nullptr;
  coll->setEnabled(true);
}

void ZirnaAI::registerClass(ClassRegistry& r) {
  // The stairs and the prepared body are not registered: they are working state, set by contacts
  // and by onStart.
  r.add<ZirnaAI>("ZirnaAI")
      .field("nav", &ZirnaAI::nav)
      .field("p", &ZirnaAI::p)
      .field("menu", &ZirnaAI::menu)
      .field("coll", &ZirnaAI::coll)
      .field("curZirnn", &ZirnaAI::curZirnn)
      .field("aud", &ZirnaAI::aud)
      .field("target", &ZirnaAI::target)
      .field("anim", &ZirnaAI::anim)
      .field("deadZirn", &ZirnaAI::deadZirn)
      .field("follow", &ZirnaAI::follow)
      .field("ally", &ZirnaAI::ally)
      .field("hitRate", &ZirnaAI::hitRate)
      .field("hit", &ZirnaAI::hit)
      .field("hasTarget", &ZirnaAI::hasTarget)
      .field("spawnDelay", &ZirnaAI::spawnDelay)
      .field("nextFireTime", &ZirnaAI::nextFireTime)
      .field("health", &ZirnaAI::health)
      .field("dead", &ZirnaAI::dead)
      .op<&ZirnaAI::Spawn>("Spawn")
      .op<&ZirnaAI::Cache>("Cache")
      .op<&ZirnaAI::AllySetup>("AllySetup")
      .op<&ZirnaAI::AllyZirna>("AllyZirna")
      .op<&ZirnaAI::NormalZirna>("NormalZirna")
      .op<&ZirnaAI::StartHittin>("StartHittin")
      .op<&ZirnaAI::Attacc>("Attacc")
      .op<&ZirnaAI::RecieveDMG>("RecieveDMG")
      .op<&ZirnaAI::Die>("Die");
}

}  // namespace zirna

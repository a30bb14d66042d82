/*
 * Turns the first matching trigger entry into a snap, chosen by tag: one tag hands the trap's
 * animator to the player, the other plays the trap out and schedules its removal. Both branches
 * lower the same armed flag, which no method here raises again.
 */
#include "interaction/BearTrap.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/ClassRegistry.h"
#include "player/Player.h"

namespace zirna {

namespace {
constexpr float kSprungTrapGoesAfter = 3.0f;
const Name kTriggerSet{"set"};
const Name kTriggerDone{"done"};
}  // namespace

void BearTrap::onStart() {
  aud = getComponent<AudioSource>();
  anim = getComponent<Animator>();
}

void BearTrap::onTriggerEnter(Collider& other) {
  if (!canDetonate) return;
  const Name tag = other.gameObject().tag();
  if (tag == ttag) {
    // Looked up only while the reference is empty, so a player set through the registered field is
    // kept.
    if (!p) p = world().findFirst<Player>();
    p->BearTrap(*anim);
    aud->play();
    anim->setTrigger(kTriggerSet);
    canDetonate = false;
  } else if (tag == itag) {
    aud->play();
    anim->setTrigger(kTriggerDone);
    canDetonate = false;
    // The delay gives the snap sound and the animation 3 s to play before their object goes.
    world().destroy(&gameObject(), kSprungTrapGoesAfter);
  }
}

void BearTrap::registerClass(ClassRegistry& r) {
  r.add<BearTrap>("BearTrap")
      .field("ttag", &BearTrap::ttag)
      .field("itag", &BearTrap::itag)
      .field("aud", &BearTrap::aud)
      .field("anim", &BearTrap::anim)
      .field("p", &BearTrap::p)
      .field("canDetonate", &BearTrap::canDetonate);
}

}  // namespace zirna

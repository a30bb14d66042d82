/*
 * Plays the opening cut-scene as one timed sequence, started as soon as the component starts. Two
 * animators take turns: the first is posed and slowed, then the second stops at the door, opens it
 * and walks on. Each wait counts from the step before it, so changing one shifts everything after
 * it.
 */
#include "story/Skit.h"

#include "frame/Vocabulary.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
const Name kIdle{"idle"};
const Name kWalk{"walk"};
const Name kOpen{"open"};
const Name kClose{"close"};
const Name kSkitPlay{"skitPlay"};

// Sets both flags together so that idle and walk are never on at once.
void pose(Animator& a, bool idle) {
  a.setBool(kIdle, idle);
  a.setBool(kWalk, !idle);
}
}  // namespace

void Skit::onStart() {
  GameObject* sfx = world().findObject(vocab::kObjSfx);
  SFX = sfx ? sfx->getComponent<AudioSource>() : nullptr;
  startSequence(skitPlay(), kSkitPlay);
}

// The door opens 10.3 s after the start and closes at 12.75 s.
Seq Skit::skitPlay() {
  // Running times: first figure idle at 3.45 s, walking at half speed from 3.75 s and at 0.9 from
  // 5.2 s; second figure idle at 9.3 s, walking again at 11.45 s.
  co_await waitSeconds(3.45f);
  pose(*zirnAnim, true);
  co_await waitSeconds(0.3f);
  pose(*zirnAnim, false);
  zirnAnim->setSpeed(0.5f);
  co_await waitSeconds(1.45f);
  zirnAnim->setSpeed(0.9f);  // and kept after the end
  co_await waitSeconds(4.1f);
  pose(*zirnAnim2, true);
  co_await waitSeconds(1.0f);
  door->setTrigger(kOpen);
  zirnAnim2->setTrigger(kOpen);
  SFX->playOneShot(doorOSound);
  co_await waitSeconds(1.15f);
  pose(*zirnAnim2, false);
  co_await waitSeconds(1.3f);
  door->setTrigger(kClose);
  SFX->playOneShot(doorCSound);
}

void Skit::registerClass(ClassRegistry& r) {
  r.add<Skit>("Skit")
      .field("zirnAnim", &Skit::zirnAnim)
      .field("zirnAnim2", &Skit::zirnAnim2)
      .field("door", &Skit::door)
      .field("doorOSound", &Skit::doorOSound)
      .field("doorCSound", &Skit::doorCSound)
      .field("SFX", &Skit::SFX)
      .op<&Skit::skitPlay>("skitPlay");
}

}  // namespace zirna

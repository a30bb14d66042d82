/*
 * Plays a sound on a prop's first floor contact and puts the prop back after a delay. onStart
 * records the pose that the timed sequence later restores, and `canPlay` stays down from the
 * landing to the reset.
 */
#include "interaction/Fallable.h"

#include "frame/Vocabulary.h"
#include "interaction/CollisionRigidbody.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
constexpr float kResetAfter = 10.0f;
const Name kStartTimerReset{"StartTimerReset"};
}  // namespace

void Fallable::onStart() {
  // The pose is local, so the prop returns to its place relative to its parent, even if that
  // parent has moved.
  defaultPos = transform().localPosition();
  defaultRot = transform().localRotation();
  aud = getComponent<AudioSource>();
}

void Fallable::onContactEnter(const Contact& c) {
  if (!canPlay || !c.gameObject || !c.gameObject->compareTag(vocab::kTagFloor)) return;
  aud->play();
  // Lowered before the sequence starts, so bounces during the 10 s cannot start a second reset.
  canPlay = false;
  startSequence(StartTimerReset(), kStartTimerReset);
}

Seq Fallable::StartTimerReset() {
  co_await waitSeconds(kResetAfter);
  transform().setLocalPosition(defaultPos);
  transform().setLocalRotation(defaultRot);
  canPlay = true;
  // The other component is optional; without it the body's gravity setting is left as it is.
  if (auto* hanging = getComponent<CollisionRigidbody>()) hanging->DropReset();
}

void Fallable::registerClass(ClassRegistry& r) {
  r.add<Fallable>("Fallable")
      .field("aud", &Fallable::aud)
      .field("canPlay", &Fallable::canPlay)
      .field("defaultPos", &Fallable::defaultPos)
      // Shown and set as Euler angles, like every rotation in scene files.
      .property<Vec3>(
          "defaultRot", [](const Fallable& f) { return math::toEuler(f.defaultRot); },
          [](Fallable& f, const Vec3& e) { f.defaultRot = math::fromEuler(e); })
      .field("r", &Fallable::r)
      .op<&Fallable::StartTimerReset>("StartTimerReset");
}

}  // namespace zirna

/*
 * Finds the two objects to turn at the start, then aims both at the target in each physics step.
 * Tracking needs a target and two levels of parents.
 */
#include "enemies/FollowLook.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void FollowLook::onStart() {
  t_ = &gameObject();
  GameObject* parent = gameObject().parent();
  tp_ = parent ? parent->parent() : nullptr;
}

void FollowLook::onFixedUpdate() {
  if (!Track) return;
  const Vec3 at = target->transform().position();
  t_->transform().lookAt(at);
  Transform& body = tp_->transform();
  // Aiming at the target's x and z but at the body's own height keeps the body upright when the
  // target is above or below.
  body.lookAt(Vec3(at.x, body.position().y, at.z));
}

void FollowLook::ReDo() { Track = false; }

void FollowLook::registerClass(ClassRegistry& r) {
  r.add<FollowLook>("FollowLook")
      .field("Track", &FollowLook::Track)
      .field("target", &FollowLook::target)
      .field("t_", &FollowLook::t_)
      .field("tp_", &FollowLook::tp_)
      .op<&FollowLook::ReDo>("ReDo");
}

}  // namespace zirna

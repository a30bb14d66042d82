/*
 * Turns the object part of the way each frame to a target built from the look axes alone. Nothing
 * is accumulated in the target, so axes at zero, or no input service, make it the identity
 * rotation.
 */
#include "touch/SwayTut.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
const Name kMouseX("Mouse X"), kMouseY("Mouse Y");
}

void SwayTut::onStart() { t_ = Ref<GameObject>(&gameObject()); }

void SwayTut::onUpdate() {
  const Input* in = world().service<Input>();
  mousex = in ? in->axis(kMouseX) : 0.0f;
  mousey = in ? in->axis(kMouseY) : 0.0f;
  const Quat target = math::fromEuler(Vec3(-mousey, mousex, 0.0f));
  RotationSpeed = Vec4(target.x, target.y, target.z, target.w);
  Transform& t = t_->transform();
  // A rate past one frame's whole turn takes the target at once.
  const float f = std::clamp(Speed * world().time().deltaTime(), 0.0f, 1.0f);
  // With Speed 5 and a frame of 0.02 s, f is 0.1, a tenth of the remaining turn. Normalizing keeps
  // rounding errors from building up over many frames.
  t.setLocalRotation(glm::normalize(glm::slerp(t.localRotation(), target, f)));
}

void SwayTut::registerClass(ClassRegistry& r) {
  r.add<SwayTut>("SwayTut")
      .field("mousex", &SwayTut::mousex)
      .field("mousey", &SwayTut::mousey)
      .field("RotationSpeed", &SwayTut::RotationSpeed)
      .field("Speed", &SwayTut::Speed)
      .field("t_", &SwayTut::t_);
}

}  // namespace zirna

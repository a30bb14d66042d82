/*
 * Each frame turns mouse look input into small clamped angles, adds them to the values onStart
 * stored in def, and slerps the local rotation towards the result; onStart overwrites def, even a
 * value set through the registered field.
 */
#include "touch/WDragRotation.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
const Name kMouseX("Mouse X"), kMouseY("Mouse Y");
}

void WDragRotation::onStart() {
  const Quat q = transform().localRotation();
  def = Vec4(q.x, q.y, q.z, q.w);
}

void WDragRotation::onUpdate() {
  const Input* in = world().service<Input>();
  const float mx = in ? in->axis(kMouseX) : 0.0f;
  const float my = in ? in->axis(kMouseY) : 0.0f;
  // std::clamp needs a low bound no greater than the high one, so min and max order the pair even
  // for a negative maxamount. With the defaults, an axis of 2 gives 0.04 and is cut to 0.025.
  const float lo = std::min(-maxamount, maxamount), hi = std::max(-maxamount, maxamount);
  const float tiltX = std::clamp(my * amount, lo, hi);
  const float tiltY = std::clamp(-(mx * amount), lo, hi);
  const float tiltZ = std::clamp(amount * 0.0f, lo, hi);
  const Quat target = math::fromEuler(Vec3(def.x + tiltX, def.y + tiltY, def.z + tiltZ));
  const float f = std::clamp(world().time().time() * smooth, 0.0f, 1.0f);
  transform().setLocalRotation(glm::normalize(glm::slerp(transform().localRotation(), target, f)));
}

void WDragRotation::registerClass(ClassRegistry& r) {
  r.add<WDragRotation>("WDragRotation")
      .field("amount", &WDragRotation::amount)
      .field("maxamount", &WDragRotation::maxamount)
      .field("smooth", &WDragRotation::smooth)
      .field("def", &WDragRotation::def);
}

}  // namespace zirna

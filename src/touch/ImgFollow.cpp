/*
 * Places an image each frame from the two flags TouchZone shares: at v without a hold, at the
 * first touch or the mouse during a hold inside a zone. ControlLayout rewrites v whenever it
 * applies an arrangement, so the rest position follows the pad.
 */
#include "touch/ImgFollow.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"
#include "touch/TouchInput.h"
#include "touch/TouchZone.h"

namespace zirna {

void ImgFollow::onStart() {
  t_ = Ref<GameObject>(&gameObject());
  v = t_->transform().position();
  android = touch::playedByTouch(world());
}

void ImgFollow::onUpdate() {
  Transform& t = t_->transform();
  if (!TouchZone::hold) {
    t.setPosition(v);
    return;
  }
  if (!TouchZone::inZone) return;
  const Input* in = world().service<Input>();
  if (!in) return;
  Vec2 p;
  if (android) {
    if (in->touches().empty()) return;
    p = in->touches().front().position;
  } else {
    p = in->pointerPosition();
  }
  // Only x and y follow the finger; the depth is kept.
  t.setPosition(Vec3(p.x, p.y, t.position().z));
}

void ImgFollow::registerClass(ClassRegistry& r) {
  r.add<ImgFollow>("ImgFollow").field("t_", &ImgFollow::t_).field("v", &ImgFollow::v).field("android", &ImgFollow::android);
}

}  // namespace zirna

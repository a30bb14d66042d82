/*
 * Turns the offset of one finger from the pad's centre into two control axes of Input. Press and
 * drag both go through follow(), which builds the vector and hands it to write(); release() sends
 * zero by the same route, so value_, the axes and the knob change together. finger_ holds the id
 * of the pointer that owns the pad, or -1 when it is free.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

void Joystick::onEnable() { UiRect::partsChangedOn(gameObject()); }
void Joystick::onDisable() { release(); }
void Joystick::onDestroy() { UiRect::partsChangedOn(gameObject()); }

void Joystick::write(Vec2 v) {
  value_ = v;
  if (Input* in = world().service<Input>()) {
    in->setControlAxis(horizontalAxis, v.x);
    in->setControlAxis(verticalAxis, v.y);
  }
  if (UiRect* k = knob.get()) {
    // The knob travels within the pad: radius in canvas units of the pad.
    const Vec2 size = getComponent<UiRect>() ? getComponent<UiRect>()->size() : Vec2(0.0f);
    const float r = radius > 0.0f ? radius : 0.5f * std::min(size.x, size.y);
    k->anchoredPosition = v * r;
    if (UiSystem* s = world().system<UiSystem>()) s->markDirty();
  }
}

void Joystick::follow(const PointerEvent& e) {
  // Everything here is in screen pixels, so a set radius is multiplied by the canvas scale, while
  // the fallback already comes from a pixel rectangle. With radius 100 and scale 2, rpx is 200,
  // and a finger 50 pixels right of the centre gives (0.25, 0).
  const float rpx = radius > 0.0f ? radius * e.scale : 0.5f * std::min(e.rect.size().x, e.rect.size().y);
  // A pad without area would divide by zero below.
  if (rpx <= 0.0f) return;
  Vec2 v = (e.position - e.rect.center()) / rpx;
  const float len = glm::length(v);
  if (len > 1.0f) v /= len;
  // The rest of the range is not rescaled: with a dead zone of 0.05, a length of 0.04 becomes 0
  // and 0.06 stays 0.06.
  if (len < deadZone) v = Vec2(0.0f);
  write(v);
}

void Joystick::release() {
  const bool was = finger_ >= 0;
  finger_ = -1;
  // An idle pad already at zero writes nothing, so disabling it leaves the axes untouched.
  if (was || value_ != Vec2(0.0f)) write(Vec2(0.0f));
}

void Joystick::onPointerDown(const PointerEvent& e) {
  if (finger_ >= 0) return;
  finger_ = e.pointerId;
  follow(e);
}

void Joystick::onPointerDrag(const PointerEvent& e) {
  if (e.pointerId == finger_) follow(e);
}

void Joystick::onPointerUp(const PointerEvent& e, bool) {
  if (e.pointerId == finger_) release();
}

bool Joystick::scriptPointer(std::string_view verb) {
  if (UiSystem* s = world().system<UiSystem>()) return s->scriptPointer(gameObject(), verb);
  return false;
}

void Joystick::registerClass(ClassRegistry& r) {
  r.add<Joystick>("Joystick")
      .field("horizontalAxis", &Joystick::horizontalAxis)
      .field("verticalAxis", &Joystick::verticalAxis)
      .field("radius", &Joystick::radius)
      .field("deadZone", &Joystick::deadZone)
      .field("knob", &Joystick::knob);
}

}  // namespace zirna

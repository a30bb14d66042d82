/*
 * Feeds the movement of one finger into two control axes of Input. The first finger down claims
 * the pad in finger_, its drags write the axes, and lifting it or disabling the component ends in
 * release(), which zeroes both.
 */
#include "platform/ui/LookPad.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/LookScale.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

void LookPad::onEnable() { UiRect::partsChangedOn(gameObject()); }
void LookPad::onDisable() { release(); }
void LookPad::onDestroy() { UiRect::partsChangedOn(gameObject()); }

void LookPad::release() {
  if (finger_ < 0) return;
  // Cleared before Input is looked up, so the pad becomes free even in a world without that
  // service.
  finger_ = -1;
  if (Input* in = world().service<Input>()) {
    in->setControlAxis(xAxis, 0.0f);
    in->setControlAxis(yAxis, 0.0f);
  }
}

void LookPad::onPointerDown(const PointerEvent& e) {
  // No axis is written yet; the first drag event brings the first movement.
  if (finger_ < 0) finger_ = e.pointerId;
}

void LookPad::onPointerDrag(const PointerEvent& e) {
  if (e.pointerId != finger_) return;
  Input* in = world().service<Input>();
  if (!in) return;
  const float dt = world().time().unscaledDeltaTime();
  // Both axes are measured against the screen's height, so equal pixel movements weigh the same
  // sideways and upwards whatever the aspect ratio.
  in->setControlAxis(xAxis, look::fromDrag(e.delta.x, e.screenSize.y, dt) * sensitivity);
  in->setControlAxis(yAxis, look::fromDrag(e.delta.y, e.screenSize.y, dt) * sensitivity);
}

void LookPad::onPointerUp(const PointerEvent& e, bool) {
  if (e.pointerId == finger_) release();
}

bool LookPad::scriptPointer(std::string_view verb) {
  if (UiSystem* s = world().system<UiSystem>()) return s->scriptPointer(gameObject(), verb);
  return false;
}

void LookPad::registerClass(ClassRegistry& r) {
  r.add<LookPad>("LookPad")
      .field("xAxis", &LookPad::xAxis)
      .field("yAxis", &LookPad::yAxis)
      .field("sensitivity", &LookPad::sensitivity);
}

}  // namespace zirna

/*
 * Maintains the two flags that ImgFollow reads. hold is changed here only by the bound operations,
 * while inZone is also worked out each frame from the first finger or the mouse.
 */
#include "touch/TouchZone.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/ui/UiRect.h"
#include "touch/TouchInput.h"

namespace zirna {

void TouchZone::onStart() {
  rect = getComponent<UiRect>();
  android = touch::playedByTouch(world());
  if (!rect) world().componentError(*this, "not on the screen (no UiRect); it tracks nothing");
}

void TouchZone::Holding(int) { hold = true; }

// inZone is cleared here too, because onUpdate leaves it alone once the mouse button is up.
void TouchZone::NotHolding(int) {
  hold = false;
  inZone = false;
}

void TouchZone::OnZoneExit(int) { inZone = false; }

void TouchZone::onUpdate() {
  const Input* in = world().service<Input>();
  if (!in || !rect) return;
  if (android) {
    // Without touches inZone keeps its value; it is cleared on the frame that reports the finger
    // ended or canceled.
    if (in->touches().empty()) return;
    const Touch& t = in->touches().front();
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) inZone = false;
    else inZone = rect->containsScreenPoint(t.position);
  } else if (in->pointerButton(0)) {
    inZone = rect->containsScreenPoint(in->pointerPosition());
  }
}

void TouchZone::registerClass(ClassRegistry& r) {
  r.add<TouchZone>("TouchZone")
      .field("rect", &TouchZone::rect)
      .field("android", &TouchZone::android)
      .op<&TouchZone::Holding>("Holding")
      .op<&TouchZone::NotHolding>("NotHolding")
      .op<&TouchZone::OnZoneExit>("OnZoneExit");
  r.addStatic("TouchZone.inZone", &TouchZone::inZone);
  r.addStatic("TouchZone.hold", &TouchZone::hold);
}

}  // namespace zirna

#include "platform/ui/TouchButton.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void TouchButton::onPointerDown(const PointerEvent& e) {
  if (!isInteractable() || finger_ >= 0) return;
  Selectable::onPointerDown(e);
  finger_ = e.pointerId;
  scripted_ = e.scripted;
  if (key.empty()) return;
  if (Input* in = world().service<Input>()) {
    if (e.scripted) in->keyDownEvent(key);
    else in->postKeyDown(key);
  }
}

void TouchButton::onPointerUp(const PointerEvent& e, bool canceled) {
  if (e.pointerId != finger_) return;
  Selectable::onPointerUp(e, canceled);
  finger_ = -1;
  if (key.empty()) return;
  if (Input* in = world().service<Input>()) {
    if (e.scripted) in->keyUpEvent(key);
    else in->postKeyUp(key);
  }
}

void TouchButton::onDisable() {
  if (finger_ >= 0 && !key.empty())
    if (Input* in = world().service<Input>()) {
      if (scripted_) in->keyUpEvent(key);
      else in->postKeyUp(key);
    }
  finger_ = -1;
  Selectable::onDisable();
}

void TouchButton::registerClass(ClassRegistry& r) { r.add<TouchButton, Selectable>("TouchButton").field("key", &TouchButton::key); }

}  // namespace zirna

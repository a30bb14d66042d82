/*
 * Turns one pointer's press and release into key events; finger_ holds that pointer's id, or -1
 * when free, and a second finger is ignored meanwhile.
 */
#include "platform/ui/TouchButton.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void TouchButton::onPointerDown(const PointerEvent& e) {
  if (!isInteractable() || finger_ >= 0) return;
  Selectable::onPointerDown(e);
  finger_ = e.pointerId;
  if (key.empty()) return;
  if (Input* in = world().service<Input>()) in->keyDownEvent(key);
}

void TouchButton::onPointerUp(const PointerEvent& e, bool canceled) {
  // Interactability is not checked here, so a button disabled while held still releases its key.
  if (e.pointerId != finger_) return;
  Selectable::onPointerUp(e, canceled);
  finger_ = -1;
  if (key.empty()) return;
  if (Input* in = world().service<Input>()) in->keyUpEvent(key);
}

void TouchButton::onDisable() {
  // Hidden at any moment of the frame: the key goes up in the next one.
  if (finger_ >= 0 && !key.empty())
    if (Input* in = world().service<Input>()) in->postKeyUp(key);
  // A late release of this finger no longer matches, so no second key-up follows.
  finger_ = -1;
  Selectable::onDisable();
}

void TouchButton::registerClass(ClassRegistry& r) { r.add<TouchButton, Selectable>("TouchButton").field("key", &TouchButton::key); }

}  // namespace zirna

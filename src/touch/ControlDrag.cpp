/*
 * Passes one finger's press and movement to the ControlLayout, which picks and moves the control.
 * finger_ holds that finger's id from press to release and is -1 when free; other fingers' events
 * are dropped meanwhile.
 */
#include "touch/ControlDrag.h"

#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiRect.h"
#include "touch/ControlLayout.h"

namespace zirna {

void ControlDrag::onEnable() { UiRect::partsChangedOn(gameObject()); }
void ControlDrag::onDestroy() { UiRect::partsChangedOn(gameObject()); }

void ControlDrag::onPointerDown(const PointerEvent& e) {
  if (finger_ >= 0 || !layout) return;  // one control at a time
  finger_ = e.pointerId;
  layout->pick(e.position);
}

void ControlDrag::onPointerDrag(const PointerEvent& e) {
  if (e.pointerId == finger_ && layout) layout->drag(e.delta);
}

void ControlDrag::onPointerUp(const PointerEvent& e, bool) {
  // A canceled press frees the finger just as a lift does.
  if (e.pointerId == finger_) finger_ = -1;
}

void ControlDrag::registerClass(ClassRegistry& r) { r.add<ControlDrag>("ControlDrag").field("layout", &ControlDrag::layout); }

}  // namespace zirna

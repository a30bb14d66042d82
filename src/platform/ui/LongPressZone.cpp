/*
 * Keeps the fingers on the zone in landing order in the first count_ slots of a fixed array. Down
 * appends an entry, drag marks one that moved too far, and up removes it. Nothing runs per frame
 * for the timing: isLongPressed() compares the press time with the unscaled clock when asked.
 */
#include "platform/ui/LongPressZone.h"

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

void LongPressZone::onEnable() { UiRect::partsChangedOn(gameObject()); }
void LongPressZone::onDisable() { count_ = 0; }
void LongPressZone::onDestroy() { UiRect::partsChangedOn(gameObject()); }

bool LongPressZone::isLongPressed(int finger) const {
  if (finger < 0 || finger >= count_) return false;
  const Finger& f = fingers_[static_cast<size_t>(finger)];
  // The 1e-9 absorbs rounding in the subtraction, so a hold of exactly holdTime counts.
  return !f.strayed && world().time().unscaledTimeD() - f.since + 1e-9 >= holdTime;
}

void LongPressZone::onPointerDown(const PointerEvent& e) {
  if (count_ >= static_cast<int>(kMaxFingers)) return;
  fingers_[static_cast<size_t>(count_++)] = Finger{e.pointerId, e.pressTime, e.position, false};
}

void LongPressZone::onPointerDrag(const PointerEvent& e) {
  for (int i = 0; i < count_; ++i) {
    Finger& f = fingers_[static_cast<size_t>(i)];
    if (f.id != e.pointerId) continue;
    // Straight distance from the landing point, in canvas units: 90 pixels at scale 2 are 45
    // units, over the default tolerance of 40. Coming back does not clear the mark.
    const float moved = glm::length(e.position - f.at) / (e.scale > 0.0f ? e.scale : 1.0f);
    if (moved > moveTolerance) f.strayed = true;
  }
}

void LongPressZone::onPointerUp(const PointerEvent& e, bool) {
  for (int i = 0; i < count_; ++i) {
    if (fingers_[static_cast<size_t>(i)].id != e.pointerId) continue;
    // Closes the gap without changing the order: of ids 3, 5 and 7, lifting 5 leaves 3 and 7, and
    // 7 becomes index 1.
    for (int k = i + 1; k < count_; ++k) fingers_[static_cast<size_t>(k - 1)] = fingers_[static_cast<size_t>(k)];
    --count_;
    return;
  }
}

bool LongPressZone::scriptPointer(std::string_view verb) {
  if (UiSystem* s = world().system<UiSystem>()) return s->scriptPointer(gameObject(), verb);
  return false;
}

void LongPressZone::registerClass(ClassRegistry& r) {
  r.add<LongPressZone>("LongPressZone").field("holdTime", &LongPressZone::holdTime).field("moveTolerance", &LongPressZone::moveTolerance);
}

}  // namespace zirna

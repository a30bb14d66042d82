/*
 * Keeps one number, value_, and derives the reported value, the 0..1 position and the anchors of
 * fill and handle from it through clampValue(). A finger goes through follow() and
 * setNormalizedValue() to setValue(), the one place that invokes onValueChanged. The registered
 * "value" property writes value_ directly, and onEnable() then brings the visuals in line.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

float Slider::clampValue(float v) const {
  // minValue may be the larger one; std::clamp needs its bounds in order.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

// Clamped again on reading because the limits are public fields: with 8 stored and maxValue
// lowered to 5, this returns 5.
float Slider::value() const { return clampValue(value_); }

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A descending one works: from 10 down to 0, the value 7.5
  // gives -2.5 / -10 = 0.25.
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setValueWithoutNotify(float v) {
  value_ = clampValue(v);
  refreshVisuals();
}

void Slider::setValue(float v) {
  // Taken through value(), so the comparison is between two clamped numbers and a stored value
  // that was merely out of range does not count as a change.
  const float before = value();
  value_ = clampValue(v);
  if (value_ == before) return;
  refreshVisuals();
  onValueChanged.invoke(world(), Arg::ofFloat(value_));
}

void Slider::refreshVisuals() {
  const float n = normalizedValue();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  bool moved = false;
  if (UiRect* f = fillRect.get()) {
    Vec2 mn = f->anchorMin, mx = f->anchorMax;
    // With n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. The anchors across the
    // slider keep their values.
    mn[axis] = reversed ? 1.0f - n : 0.0f;
    mx[axis] = reversed ? 1.0f : n;
    moved = moved || mn != f->anchorMin || mx != f->anchorMax;
    f->anchorMin = mn;
    f->anchorMax = mx;
  }
  if (UiRect* h = handleRect.get()) {
    Vec2 mn = h->anchorMin, mx = h->anchorMax;
    mn[axis] = mx[axis] = reversed ? 1.0f - n : n;
    moved = moved || mn != h->anchorMin || mx != h->anchorMax;
    h->anchorMin = mn;
    h->anchorMax = mx;
  }
  // The UI is marked dirty only when an anchor really changed.
  if (moved)
    if (UiSystem* s = ui()) s->markDirty();
}

void Slider::onEnable() {
  Selectable::onEnable();
  refreshVisuals();
}

void Slider::follow(const PointerEvent& e) {
  // The finger against the area the handle (or the fill) moves in.
  ScreenRect area = e.rect;
  UiRect* ref = handleRect.get() ? handleRect.get() : fillRect.get();
  if (ref)
    if (GameObject* p = ref->gameObject().parent())
      if (UiRect* pr = p->getComponent<UiRect>()) area = pr->screenRect();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  const float len = area.size()[axis];
  if (len <= 0.0f) return;
  float n = std::clamp((e.position[axis] - area.min[axis]) / len, 0.0f, 1.0f);
  // n was measured from the left or bottom edge: a finger at 0.2 on a right-to-left slider means
  // 0.8.
  if (reversed) n = 1.0f - n;
  setNormalizedValue(n);
}

void Slider::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  // A scripted press counts as pressed but leaves the value alone; scripts set it through
  // scriptValue().
  if (isInteractable() && !e.scripted) follow(e);
}

void Slider::onPointerDrag(const PointerEvent& e) {
  // pressed() is false if the press was refused or the control was disabled since, so such a drag
  // moves nothing.
  if (isInteractable() && pressed()) follow(e);
}

bool Slider::scriptValue(std::string_view verb, const nlohmann::ordered_json& value, std::string& err) {
  // Returning true means the verb belongs here, even if the value was refused; err is set only for
  // a value that is not a number.
  if (verb != "slider") return false;
  if (!value.is_number()) {
    err = "expected a number";
    return true;
  }
  if (usableByScript(verb)) setValue(value.get<float>());
  return true;
}

void Slider::registerClass(ClassRegistry& r) {
  // "value" is stored unclamped, so the order in which it and the limits are set does not matter:
  // 50 set while maxValue is still 1 stays 50.
  r.add<Slider, Selectable>("Slider")
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .property<float>(
          "value", [](const Slider& s) { return s.value_; }, [](Slider& s, float v) { s.value_ = v; })
      .field("direction", &Slider::direction)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace zirna

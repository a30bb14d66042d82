/*
 * Computes a UI object's rectangle in screen pixels from its anchors, pivot and size delta, and
 * keeps the object's transform in step with it. UiSystem calls place from parent to child, since a
 * child needs its parent's finished rectangle, unit and pivot. Readers go through screenRect,
 * which first asks the system for any layout that is due. Enabling, disabling or changing the
 * object's components marks the layout dirty.
 */
#include "platform/ui/UiRect.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

UiSystem* UiRect::system() const {
  // Only a found system is cached, so a failed lookup is tried again on the next call.
  if (!system_) system_ = world().system<UiSystem>();
  return system_;
}

const ScreenRect& UiRect::screenRect() const {
  if (UiSystem* s = system()) s->layoutIfDirty();
  return rect_;
}

Vec2 UiRect::size() const {
  const ScreenRect& r = screenRect();
  // screenRect comes first because it may refresh unit_. The unit includes the object's own scale,
  // so dividing by it gives the unscaled size; a zero unit gives 0.
  return Vec2(unit_.x != 0.0f ? r.size().x / unit_.x : 0.0f, unit_.y != 0.0f ? r.size().y / unit_.y : 0.0f);
}

void UiRect::onEnable() {
  partsDirty_ = true;
  if (UiSystem* s = system()) s->markDirty();
}

void UiRect::onDisable() {
  if (UiSystem* s = system()) s->markDirty();
}

void UiRect::partsChangedOn(GameObject& obj) {
  if (UiRect* r = obj.getComponent<UiRect>()) {
    r->partsDirty_ = true;
    if (UiSystem* s = r->system()) s->markDirty();
  }
}

const UiRect::Parts& UiRect::parts() {
  if (!partsDirty_) return parts_;
  // The cache holds a plain pointer to the first graphic, so partsChangedOn must run whenever a UI
  // component comes or goes. Any one receiver is enough to set the flag.
  partsDirty_ = false;
  parts_ = Parts{};
  for (auto& c : gameObject().components()) {
    if (c->destroyPending()) continue;
    if (!parts_.graphic)
      if (auto* g = dynamic_cast<UiGraphic*>(c.get())) parts_.graphic = g;
    if (dynamic_cast<PointerReceiver*>(c.get())) parts_.receiver = true;
  }
  return parts_;
}

void UiRect::place(const ScreenRect& parent, Vec2 parentUnit, Vec2 parentPivot, float canvasScale) {
  Transform& t = transform();
  const Vec3 lp = t.localPosition();
  // Code moved the object since the last layout: the anchored position moves with it.
  if (laidOut_ && (std::fabs(lp.x - written_.x) > 1e-4f || std::fabs(lp.y - written_.y) > 1e-4f))
    anchoredPosition += Vec2(lp.x, lp.y) - written_;
  const Vec2 psize = parent.size();
  const Vec2 aMin = parent.min + anchorMin * psize;
  const Vec2 aMax = parent.min + anchorMax * psize;
  // With a parent 800 wide from 0, both anchors at 0.5, two pixels per unit, size delta 100 and
  // anchored position 10, the size is 200 pixels and the pivot lands at 420. A centred pivot then
  // gives 320 to 520.
  const Vec2 size = (aMax - aMin) + sizeDelta * parentUnit;
  const Vec2 pivotPx = aMin + (aMax - aMin) * pivot + anchoredPosition * parentUnit;
  const Vec2 s(t.localScale().x, t.localScale().y);
  // Scaling happens around the pivot: at scale 0.5 the same example spans 370 to 470, with the
  // pivot still at 420.
  rect_.min = pivotPx - size * pivot * s;
  rect_.max = rect_.min + size * s;
  // A negative scale mirrors the rectangle, so the corners are put back in order.
  if (rect_.max.x < rect_.min.x) std::swap(rect_.min.x, rect_.max.x);
  if (rect_.max.y < rect_.min.y) std::swap(rect_.min.y, rect_.max.y);
  unit_ = parentUnit * s;
  pivotPx_ = pivotPx;
  canvasScale_ = canvasScale;
  const Vec2 local((parentUnit.x != 0.0f ? (pivotPx.x - parentPivot.x) / parentUnit.x : 0.0f),
                   (parentUnit.y != 0.0f ? (pivotPx.y - parentPivot.y) / parentUnit.y : 0.0f));
  if (!laidOut_ || local.x != lp.x || local.y != lp.y) t.setLocalPosition(Vec3(local, lp.z));
  // Must match what the transform now holds, or the next layout would take its own move for one
  // made by code and shift anchoredPosition.
  written_ = local;
  laidOut_ = true;
}

void UiRect::registerClass(ClassRegistry& r) {
  r.add<UiRect>("UiRect")
      .field("anchorMin", &UiRect::anchorMin)
      .field("anchorMax", &UiRect::anchorMax)
      .field("pivot", &UiRect::pivot)
      .field("anchoredPosition", &UiRect::anchoredPosition)
      .field("sizeDelta", &UiRect::sizeDelta);
}

}  // namespace zirna

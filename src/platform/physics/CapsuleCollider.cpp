/*
 * Validates and stores a capsule's dimensions and describes them as a ColliderShape for the
 * physics and the bounds. A setter either logs an error and keeps the old value, or stores the new
 * one and calls shapeChanged, so a rejected value never reaches the simulation. The registered
 * properties go through the same setters and checks.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/core/WorldLimits.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
// NaN and infinities fail isfinite, so they are refused along with negatives; zero passes. Callers
// must return on false, before they touch the field.
bool validLength(World& w, const Component& c, const char* field, float v, float keep) {
  if (std::isfinite(v) && v >= 0) return true;
  w.logError(w.describe(c, field) + " must be 0 or more (got " +
             math::formatFloat(v) + "); keeping " + math::formatFloat(keep));
  return false;
}
}  // namespace

void CapsuleCollider::setRadius(float r) {
  if (!validLength(world(), *this, "radius", r, radius_)) return;
  radius_ = r;
  shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  if (!validLength(world(), *this, "height", h, height_)) return;
  // Setting the same height again stops here, so code that assigns it every frame does not cause a
  // shape update each time.
  if (h == height_) return;
  height_ = h;
  shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  if (axis < 0 || axis > 2) {
    world().logError(world().describe(*this, "direction") + " must be 0 (X), 1 (Y) or 2 (Z) (got " + std::to_string(axis) + "); keeping " +
                     std::to_string(direction_));
    return;
  }
  direction_ = axis;
  shapeChanged();
}

// A capsule can always be described, so the problem argument is left untouched. Values are
// unscaled, in the object's own space.
ColliderShape CapsuleCollider::shape(std::string*) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = radius_;
  s.height = height_;
  s.axis = direction_;
  s.center = center();
  return s;
}

void CapsuleCollider::registerClass(ClassRegistry& r) {
  r.add<CapsuleCollider, Collider>("CapsuleCollider")
      .property<float>("radius", [](const CapsuleCollider& c) { return c.radius(); },
                       [](CapsuleCollider& c, float v) { c.setRadius(v); })
      .range(0, limits::kSize)
      .property<float>("height", [](const CapsuleCollider& c) { return c.height(); },
                       [](CapsuleCollider& c, float v) { c.setHeight(v); })
      .range(0, limits::kSize)
      .property<int>("direction", [](const CapsuleCollider& c) { return c.direction(); },
                     [](CapsuleCollider& c, int v) { c.setDirection(v); })
      .range(0, 2);
}

}  // namespace zirna

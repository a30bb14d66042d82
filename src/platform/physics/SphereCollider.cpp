/*
 * Holds a sphere's radius, describes the shape in unscaled units and exposes the radius as a
 * property that goes through the same checks as code.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/core/WorldLimits.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void SphereCollider::setRadius(float r) {
  // NaN, infinity and negatives leave the old radius and shape in place; 0 is accepted, and
  // ShapeFactory then builds its minimum radius.
  if (!std::isfinite(r) || r < 0) {
    world().logError(world().describe(*this, "radius") + " must be 0 or more (got " +
                     math::formatFloat(r) + "); keeping " + math::formatFloat(radius_));
    return;
  }
  radius_ = r;
  shapeChanged();
}

ColliderShape SphereCollider::shape(std::string*) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.radius = radius_;
  s.center = center();
  return s;
}

void SphereCollider::registerClass(ClassRegistry& r) {
  r.add<SphereCollider, Collider>("SphereCollider")
      .property<float>("radius", [](const SphereCollider& c) { return c.radius(); },
                       [](SphereCollider& c, float v) { c.setRadius(v); })
      .range(0, limits::kSize);
}

}  // namespace zirna

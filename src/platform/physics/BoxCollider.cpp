/*
 * Answers size and centre either from set values or from the object's MeshFilter mesh, and hands
 * both to the physics side as a box description. setSize() ends the fitting for good and announces
 * the change through shapeChanged().
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/core/WorldLimits.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

bool BoxCollider::fitted(Bounds& out) const {
  const MeshFilter* mf = getComponent<MeshFilter>();
  if (!mf) return false;
  out = mf->mesh().bounds();
  return true;
}

Vec3 BoxCollider::size() const {
  Bounds b;
  if (!sizeSet_ && fitted(b)) return b.size();
  return size_;
}

Vec3 BoxCollider::center() const {
  Bounds b;
  // The mesh centre counts only while neither size nor centre was set: a mesh spanning (0,0,0) to
  // (2,4,2) gives (1,2,1), but after setSize() the base class's centre applies.
  if (!centerSet_ && !sizeSet_ && fitted(b)) return b.center();
  return Collider::center();
}

void BoxCollider::setSize(const Vec3& s) {
  // NaN passes every `< 0` test, so finiteness is checked apart; zero is allowed.
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z) || s.x < 0 || s.y < 0 || s.z < 0) {
    world().logError(world().describe(*this, "size") + " must be three numbers of 0 or more (got " +
                     math::formatFloat(s.x) + ", " + math::formatFloat(s.y) + ", " + math::formatFloat(s.z) +
                     "); keeping the old size");
    return;
  }
  size_ = s;
  sizeSet_ = true;
  shapeChanged();
}

ColliderShape BoxCollider::shape(std::string*) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.size = size();
  s.center = center();
  return s;
}

void BoxCollider::registerClass(ClassRegistry& r) {
  r.add<BoxCollider, Collider>("BoxCollider")
      .property<Vec3>("size", [](const BoxCollider& c) { return c.size(); },
                      [](BoxCollider& c, const Vec3& v) { c.setSize(v); })
      .range(0, limits::kSize);
}

}  // namespace zirna

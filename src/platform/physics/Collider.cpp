/*
 * Ties a collider to the PhysicsWorld and works out its world bounds. Enabling registers the
 * collider, disabling and destruction take it out, and property changes in between are passed on
 * through shapeChanged. Bounds come from shape() and the transform alone, so they also work while
 * the collider is disabled.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/physics/BodyProxy.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/WorldLimits.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

Collider::~Collider() {
  // Also reached when the whole world goes away without disable calls.
  if (physics_) physics_->removeCollider(*this, false);
}

void Collider::onEnable() {
  // The lookup result is kept for later enables; a null result is tried again on the next one.
  if (!physics_) physics_ = world().system<PhysicsWorld>();
  if (physics_) physics_->addCollider(*this);
}

void Collider::onDisable() {
  if (physics_) physics_->removeCollider(*this, true);
}

void Collider::setIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  shapeChanged();
}

void Collider::setCenter(const Vec3& c) {
  center_ = c;
  centerSet_ = true;
  shapeChanged();
}

void Collider::shapeChanged() {
  // Without a proxy there is nothing to update, and the setter has already stored the new value.
  if (physics_ && proxy_) physics_->colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return proxy_ && proxy_->body ? proxy_->body->rb : nullptr; }

Bounds Collider::bounds() const {
  const ColliderShape s = shape();
  const Transform& t = transform();
  if (s.kind == ColliderShape::Kind::None) {
    Vec3 p = t.position();
    return Bounds{p, p};
  }
  if (s.kind == ColliderShape::Kind::Sphere) {
    Vec3 sc = glm::abs(t.lossyScale());
    // The largest axis scale wins, so the sphere stays a sphere: radius 0.5 under scale (1, 3, 2)
    // gives 1.5.
    float r = std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z});
    Vec3 c = t.transformPoint(s.center);
    return Bounds{c - Vec3(r), c + Vec3(r)};
  }
  // The local box of the shape, its corners taken to world space.
  Vec3 lo, hi;
  if (s.kind == ColliderShape::Kind::Box) {
    lo = s.center - glm::abs(s.size) * 0.5f;
    hi = s.center + glm::abs(s.size) * 0.5f;
  } else if (s.kind == ColliderShape::Kind::Capsule) {
    Vec3 half(std::fabs(s.radius));
    int axis = std::clamp(s.axis, 0, 2);
    // Height includes the caps, so the half length cannot drop below the radius: height 2 and
    // radius 0.5 give 1, while height 0.6 gives 0.5, a plain sphere.
    half[axis] = std::max(std::fabs(s.height) * 0.5f, std::fabs(s.radius));
    lo = s.center - half;
    hi = s.center + half;
  } else {
    Bounds mb = s.mesh ? s.mesh->bounds() : Bounds{};
    lo = s.center + mb.min;
    hi = s.center + mb.max;
  }
  // The result encloses the rotated local box, so it can be larger than the shape itself.
  return Bounds{lo, hi}.transformed(t.localToWorld());
}

void Collider::registerClass(ClassRegistry& r) {
  r.add<Collider>("Collider")
      .property<bool>("isTrigger", [](const Collider& c) { return c.isTrigger(); },
                      [](Collider& c, bool v) { c.setIsTrigger(v); })
      .property<Vec3>("center", [](const Collider& c) { return c.center(); },
                      [](Collider& c, const Vec3& v) { c.setCenter(v); })
      .range(-limits::kPosition, limits::kPosition);
}

}  // namespace zirna

/*
 * Stores a local pose and derives the world pose through the chain of parents only when it is
 * read. Setters write local values, converting world input through the parent, then call
 * markDirty, which invalidates this node and those below it. Reading a dirty world pose runs
 * recompute, which pulls the parent's pose first and clears the fresh flags upward so that later
 * moves spread again.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace zirna {

void Transform::markDirty() {
  // Already dirty and counted, all the way down, and nobody has looked since:
  // nothing more to tell (an object moved every frame with its parts).
  if (fresh_) return;
  ++changes_;
  dirty_ = true;
  for (GameObject* c : owner_->children()) c->transform().markDirty();
  fresh_ = true;
}

void Transform::unfresh() const {
  // A node that is not fresh has no fresh ancestor, so the walk stops early.
  for (const Transform* t = this; t && t->fresh_; t = t->owner_->parent() ? &t->owner_->parent()->transform() : nullptr)
    t->fresh_ = false;
}

uint32_t Transform::changeCount() const {
  // Reading the count ends the fresh state; otherwise the next move would return early from
  // markDirty and leave the count unchanged.
  unfresh();
  return changes_;
}

void Transform::recompute() const {
  Mat4 local = glm::translate(Mat4(1.0f), localPos_) * glm::mat4_cast(localRot_) * glm::scale(Mat4(1.0f), localScale_);
  if (GameObject* p = owner_->parent()) {
    const Transform& pt = p->transform();
    world_ = pt.localToWorld() * local;
    worldRot_ = glm::normalize(pt.rotation() * localRot_);
  } else {
    world_ = local;
    worldRot_ = localRot_;
  }
  dirty_ = false;
  // With dirty_ now false, a fresh flag left here or on an ancestor would stop markDirty early,
  // and this cached matrix would outlive the next move.
  unfresh();
}

const Mat4& Transform::localToWorld() const {
  if (dirty_) recompute();
  return world_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

Quat Transform::rotation() const {
  if (dirty_) recompute();
  return worldRot_;
}

Vec3 Transform::lossyScale() const {
  const Mat4& m = localToWorld();
  // Column lengths lose the sign: a root with local x scale -2 measures 2 here and is returned as
  // -2.
  Vec3 s(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
  // Keep the sign of the local scale so a mirrored object reads as mirrored.
  for (int i = 0; i < 3; ++i)
    if (localScale_[i] < 0) s[i] = -s[i];
  return s;
}

void Transform::setLocalPosition(const Vec3& p) {
  localPos_ = p;
  markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
  localRot_ = glm::normalize(q);
  markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  markDirty();
}
void Transform::setLocalPose(const Vec3& p, const Quat& q, const Vec3& s) {
  localPos_ = p;
  localRot_ = glm::normalize(q);
  localScale_ = s;
  markDirty();
}

// The parent's inverse matrix undoes its scale too: under an unrotated parent at x = 10 with scale
// 2, world x = 14 is stored as local x = 2.
void Transform::setPosition(const Vec3& p) {
  if (GameObject* parent = owner_->parent())
    localPos_ = Vec3(parent->transform().worldToLocal() * Vec4(p, 1.0f));
  else
    localPos_ = p;
  markDirty();
}

void Transform::setRotation(const Quat& q) {
  if (GameObject* parent = owner_->parent())
    localRot_ = glm::normalize(glm::inverse(parent->transform().rotation()) * q);
  else
    localRot_ = glm::normalize(q);
  markDirty();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  if (GameObject* parent = owner_->parent()) {
    const Transform& pt = parent->transform();
    localPos_ = Vec3(pt.worldToLocal() * Vec4(p, 1.0f));
    localRot_ = glm::normalize(glm::inverse(pt.rotation()) * q);
  } else {
    localPos_ = p;
    localRot_ = glm::normalize(q);
  }
  markDirty();
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }

void Transform::translate(const Vec3& d, bool worldSpace) {
  setPosition(position() + (worldSpace ? d : transformDirection(d)));
}

void Transform::rotate(const Vec3& e, bool worldSpace) {
  Quat r = math::fromEuler(e);
  if (worldSpace)
    setRotation(r * rotation());
  else
    setLocalRotation(localRot_ * r);
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (glm::dot(d, d) < 1e-12f) return;
  setRotation(math::lookRotation(d, up));
}

}  // namespace zirna

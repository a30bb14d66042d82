#pragma once
// Position, rotation and scale of a scene object, local to its parent, with
// the world pose worked out on demand and cached until something moves.
#include <cstdint>

#include "platform/core/MathUtil.h"

namespace zirna {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  // Local pose.
  const Vec3& localPosition() const { return localPos_; }
  const Quat& localRotation() const { return localRot_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return math::toEuler(localRot_); }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(math::fromEuler(e)); }
  void setLocalScale(const Vec3& s);
  void setLocalPose(const Vec3& p, const Quat& q, const Vec3& s);
  // The local pose of an object being built detached, as given (the
  // rotation is not normalised): nothing has read its world pose yet.
  void setBuiltPose(const Vec3& p, const Quat& q, const Vec3& s) {
    localPos_ = p;
    localRot_ = q;
    localScale_ = s;
  }

  // World pose.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return math::toEuler(rotation()); }
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setEulerAngles(const Vec3& e) { setRotation(math::fromEuler(e)); }
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const;

  // Directions: turned by the world rotation only (no scale).
  Vec3 forward() const { return rotation() * math::kForward; }
  Vec3 right() const { return rotation() * math::kRight; }
  Vec3 up() const { return rotation() * math::kUp; }
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;

  void translate(const Vec3& delta, bool worldSpace = false);
  void rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void lookAt(const Vec3& target, const Vec3& up = math::kUp);

  // Bumped whenever the world pose may have changed (own or a parent's move);
  // physics uses it to notice transforms moved by code.
  uint32_t changeCount() const;
  // A child was put under this object: what was said of its parts no
  // longer holds for the new part.
  void childAdded() const { unfresh(); }

 private:
  friend class GameObject;
  friend class World;
  void markDirty();
  void recompute() const;
  void unfresh() const;

  GameObject* owner_;
  Vec3 localPos_{0.0f};
  Quat localRot_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
  uint32_t changes_ = 0;
  mutable bool dirty_ = true;
  // Dirty, counted since the count was last read, and the same for every
  // part below: moving it again needs no walk over its parts.
  mutable bool fresh_ = false;
  mutable Mat4 world_{1.0f};
  mutable Quat worldRot_{1, 0, 0, 0};
};

}  // namespace zirna

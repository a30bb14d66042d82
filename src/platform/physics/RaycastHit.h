#pragma once
// The closest thing a ray met.
#include "platform/core/MathUtil.h"

namespace zirna {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Rigidbody* rigidbody = nullptr;    // the body the collider belongs to, if any
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // surface normal at the hit, facing the ray
  float distance = 0.0f;
};

}  // namespace zirna

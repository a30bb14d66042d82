#pragma once
// What a component hears when its object's collider begins or ends touching
// another: the other side, where they touch and how fast they met.
#include "platform/core/MathUtil.h"

namespace zirna {

class Collider;
class GameObject;
class Rigidbody;

struct Contact {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to, if any
  Collider* thisCollider = nullptr;  // this side's collider
  Vec3 point{0.0f};                  // a point where they touch (the deepest one), world space
  Vec3 normal{0.0f};                 // unit normal pointing from the other collider towards this one
  // Velocity of the other side relative to this one (other minus this), taken
  // before the physics step that brought them together; zero for a body at rest.
  Vec3 relativeVelocity{0.0f};
};

}  // namespace zirna

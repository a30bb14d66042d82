#pragma once
// One queued contact or trigger call for a pair of colliders. Internal to
// the physics module.
#include <cstdint>

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace zirna {
class Collider;
class Rigidbody;
}  // namespace zirna

namespace zirna::physics {

struct PairEvent {
  enum Kind : uint8_t { ContactEnter, ContactExit, TriggerEnter, TriggerExit };
  Kind kind = ContactEnter;
  Ref<Collider> a, b;
  Ref<Rigidbody> bodyA, bodyB;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};    // towards a
  Vec3 relative{0.0f};  // velocity of b minus velocity of a
};

}  // namespace zirna::physics

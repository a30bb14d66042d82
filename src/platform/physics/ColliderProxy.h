#pragma once
// The physics side of one enabled collider. Internal to the physics module.
//
// A collider lives in the simulation in one of these ways:
//   Static     its own fixed object, following its transform when moved;
//   Kinematic  its own kinematic object following its transform (colliders
//              of kinematic bodies, and triggers riding on moving bodies);
//   Child      part of a moving body's shape;
//   Parked     not in the simulation (no usable shape, or its object is
//              being deactivated).
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include "platform/physics/RayShape.h"

namespace zirna {
class Collider;
class Mesh;
}  // namespace zirna

namespace zirna::physics {

struct BodyProxy;

// Tags in the simulation objects' user index: what the user pointer points to.
inline constexpr int kTagCollider = 1;  // a ColliderProxy
inline constexpr int kTagBody = 2;      // a BodyProxy

struct ColliderProxy {
  enum class Mode : uint8_t { Parked, Static, Kinematic, Child };

  Collider* collider = nullptr;
  uint32_t id = 0;     // orders pairs; unique per world
  size_t index = 0;    // in the scene's list
  BodyProxy* body = nullptr;
  Mode mode = Mode::Parked;
  bool trigger = false;
  bool outside = false;  // Parked because it reached outside the world; placed again once back

  std::unique_ptr<btCollisionShape> shape;
  const Mesh* meshKey = nullptr;                 // triangle mesh shared through the shape factory
  std::unique_ptr<btCollisionObject> object;     // Static and Kinematic
  btTransform childLocal = btTransform::getIdentity();  // Child: pose in the body's frame
  int childIndex = -1;                           // Child: index in the body's compound
  uint32_t seen = 0;                             // transform change count last taken in
  Vec3 scale{1.0f};                              // lossy scale the shape was built for
  Vec3 center{0.0f};                             // shape centre in the object's space, as built
  RayShape ray;
};

}  // namespace zirna::physics

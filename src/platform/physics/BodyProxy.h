#pragma once
// The physics side of one enabled Rigidbody. Internal to the physics module.
// A moving body's shape is its single collider's shape (the body's frame
// then is that collider's frame), a compound of several, or a placeholder
// that meets nothing when it has no collider. A kinematic body has no
// simulated object: its colliders are kinematic objects of their own.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace zirna {
class Rigidbody;
}

namespace zirna::physics {

struct ColliderProxy;

struct BodyProxy {
  Rigidbody* rb = nullptr;
  size_t index = 0;
  bool kinematic = false;
  std::unique_ptr<btRigidBody> body;  // moving bodies only
  bool inWorld = false;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderProxy*> attached;  // every collider that belongs to this body
  std::vector<ColliderProxy*> children;  // the Child ones, in compound order
  btTransform com = btTransform::getIdentity();  // the body's frame in its object's frame
  uint32_t seen = 0;
  btVector3 preVelocity{0, 0, 0};  // linear velocity before the step
  bool dirty = false;              // shape to rebuild
  bool poseDirty = false;          // pose to take from the transforms
  bool outside = false;            // out of the simulation: its object is outside the world
};

}  // namespace zirna::physics

#pragma once
// A physics body. Its object moves under gravity, forces and contacts; the
// engine writes the pose back to the transform after every physics step.
// Moving the transform from code teleports the body (keeping its velocity);
// a kinematic body is not simulated and follows its transform, pushing the
// bodies in its way. Colliders on the object and on its descendants (down to
// the next body) move with it. Disabling the component takes the body out:
// its colliders then belong to the next body up, or are static.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace zirna {

class ClassRegistry;
class PhysicsWorld;
namespace physics {
class BulletScene;
struct BodyProxy;
}  // namespace physics

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float m);  // above 0
  // Linear and angular drag: the share of velocity lost per second.
  float drag() const { return drag_; }
  void setDrag(float d);  // 0 or more
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);  // 0 or more
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool on);
  RigidbodyConstraints constraints() const { return constraints_; }
  void setConstraints(RigidbodyConstraints c);  // RigidbodyConstraints::None removes them all

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  // Degrees per second about each world axis.
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& degreesPerSecond);

  // Force and Acceleration act over the next physics step; Impulse and
  // VelocityChange change the velocity at once. Frozen axes are not moved.
  // A kinematic body ignores forces.
  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);

  // Moves the object (a teleport for a moving body, a move for a kinematic one).
  void movePosition(const Vec3& position);
  void moveRotation(const Quat& rotation);

  bool isSleeping() const;
  void wakeUp();
  void sleep();

  void onEnable() override;
  void onDisable() override;

  static void registerClass(ClassRegistry& r);

 private:
  friend class PhysicsWorld;
  friend class physics::BulletScene;
  void changed(bool structural);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  // Kept while the body is not simulated; handed to the simulation when it is.
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};  // radians per second
  // The sum of the forces waiting for the next physics step.
  Vec3 pendingForce_{0.0f};
  PhysicsWorld* physics_ = nullptr;
  physics::BodyProxy* proxy_ = nullptr;
};

}  // namespace zirna

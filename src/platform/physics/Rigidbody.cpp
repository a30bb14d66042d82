/*
 * Holds a body's settings and velocities as a component and passes changes on to the physics
 * world. While the body is simulated, the Bullet body has the current velocities and the getters
 * read them there; otherwise the fields answer. Enabling looks up the physics world and joins it,
 * disabling leaves it, and the destructor leaves with the teardown flag set. Numeric setters log
 * bad input and keep the old value.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/physics/BodyProxy.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/WorldLimits.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
// Callers use degrees per second, the field and Bullet radians: 90 is stored as about 1.571.
constexpr float kDegPerRad = 57.29577951308232f;

// A factor per axis, 0 when frozen and 1 when free, to multiply a vector by: FreezePositionY alone
// gives (1, 0, 1).
Vec3 freeAxes(RigidbodyConstraints c) {
  using RC = RigidbodyConstraints;
  return Vec3(hasAll(c, RC::FreezePositionX) ? 0.0f : 1.0f, hasAll(c, RC::FreezePositionY) ? 0.0f : 1.0f,
              hasAll(c, RC::FreezePositionZ) ? 0.0f : 1.0f);
}
Vec3 freeTurns(RigidbodyConstraints c) {
  using RC = RigidbodyConstraints;
  return Vec3(hasAll(c, RC::FreezeRotationX) ? 0.0f : 1.0f, hasAll(c, RC::FreezeRotationY) ? 0.0f : 1.0f,
              hasAll(c, RC::FreezeRotationZ) ? 0.0f : 1.0f);
}
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Rigidbody::~Rigidbody() {
  if (physics_) physics_->removeBody(*this, true);
}

void Rigidbody::onEnable() {
  if (!physics_) physics_ = world().system<PhysicsWorld>();
  // In a world without a PhysicsWorld the component just keeps its values.
  if (physics_) physics_->addBody(*this);
}

void Rigidbody::onDisable() {
  if (physics_) physics_->removeBody(*this, false);
}

void Rigidbody::changed(bool structural) {
  // Without a proxy there is nothing to update; the new value simply stays in its field.
  // `structural` is set only for the switch between kinematic and simulated.
  if (physics_ && proxy_) physics_->bodyChanged(*this, structural);
}

void Rigidbody::setMass(float m) {
  // NaN passes a plain <= test, hence isfinite. The mass must stay above 0 because addForce()
  // divides by it.
  if (!std::isfinite(m) || m <= 0.0f) {
    world().logError(world().describe(*this, "mass") + " must be above 0 (got " +
                     math::formatFloat(m) + "); keeping " + math::formatFloat(mass_));
    return;
  }
  mass_ = m;
  changed(false);
}

void Rigidbody::setDrag(float d) {
  if (!std::isfinite(d) || d < 0.0f) {
    world().logError(world().describe(*this, "drag") + " must be 0 or more (got " +
                     math::formatFloat(d) + "); keeping " + math::formatFloat(drag_));
    return;
  }
  drag_ = d;
  changed(false);
}

void Rigidbody::setAngularDrag(float d) {
  if (!std::isfinite(d) || d < 0.0f) {
    world().logError(world().describe(*this, "angularDrag") + " must be 0 or more (got " +
                     math::formatFloat(d) + "); keeping " + math::formatFloat(angularDrag_));
    return;
  }
  angularDrag_ = d;
  changed(false);
}

void Rigidbody::setUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  changed(false);
}

void Rigidbody::setIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  changed(true);
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
  // Bits outside FreezeAll are dropped, and the stored velocities lose their parts along newly
  // frozen axes.
  constraints_ = c & RigidbodyConstraints::FreezeAll;
  velocity_ *= freeAxes(constraints_);
  angularVelocity_ *= freeTurns(constraints_);
  changed(false);
}

// The simulated body, when this one is simulated (enabled, in a physics
// world and not kinematic).
static btRigidBody* simulated(const physics::BodyProxy* p) {
  return p && !p->kinematic && p->body && p->inWorld ? p->body.get() : nullptr;
}

Vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = simulated(proxy_)) return physics::toVec(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
  if (!finite(v)) {
    world().logError(world().describe(*this, "velocity") + " must be finite; ignored");
    return;
  }
  // The field is written even when nothing is simulated, so a velocity set on a disabled or
  // kinematic body is remembered.
  velocity_ = v * freeAxes(constraints_);
  if (btRigidBody* b = simulated(proxy_)) {
    b->setLinearVelocity(physics::toBt(velocity_));
    // A sleeping body is not moved by the solver, so a new velocity has no effect until it is
    // woken.
    b->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = simulated(proxy_)) return physics::toVec(b->getAngularVelocity()) * kDegPerRad;
  return angularVelocity_ * kDegPerRad;
}

void Rigidbody::setAngularVelocity(const Vec3& degreesPerSecond) {
  if (!finite(degreesPerSecond)) {
    world().logError(world().describe(*this, "angularVelocity") + " must be finite; ignored");
    return;
  }
  angularVelocity_ = degreesPerSecond / kDegPerRad * freeTurns(constraints_);
  if (btRigidBody* b = simulated(proxy_)) {
    b->setAngularVelocity(physics::toBt(angularVelocity_));
    b->activate(true);
  }
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  if (!finite(f)) {
    world().logError(world().describe(*this, "addForce") + " needs a finite vector; ignored");
    return;
  }
  // Pushes on a kinematic body are dropped, not saved for when it becomes dynamic.
  if (isKinematic_) return;
  // The first two modes add up in `pendingForce_`, while the last two change the velocity at once.
  // With mass 2, an Acceleration of 3 adds a force of 6, using the mass at the time of the call,
  // and an Impulse of 10 adds a velocity of 5.
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += f;
      return;
    case ForceMode::Acceleration:
      pendingForce_ += f * mass_;
      return;
    case ForceMode::Impulse:
      setVelocity(velocity() + f / mass_ * freeAxes(constraints_));
      return;
    case ForceMode::VelocityChange:
      setVelocity(velocity() + f * freeAxes(constraints_));
      return;
  }
}

// Goes through the transform only; the body's pose is not touched here.
void Rigidbody::movePosition(const Vec3& position) { transform().setPosition(position); }
void Rigidbody::moveRotation(const Quat& rotation) { transform().setRotation(rotation); }

bool Rigidbody::isSleeping() const {
  btRigidBody* b = simulated(proxy_);
  // False also for a body that is not simulated, such as a kinematic or disabled one.
  return b && !b->isActive();
}

void Rigidbody::wakeUp() {
  if (btRigidBody* b = simulated(proxy_)) b->activate(true);
}

void Rigidbody::sleep() {
  if (btRigidBody* b = simulated(proxy_)) {
    // The velocities are cleared first, so that waking the body later does not resume the old
    // motion.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::registerClass(ClassRegistry& r) {
  // Values go through the setters, so those arriving by reflection get the same checks and reach
  // the scene in the same way. The lower limit of 1e-6 for mass agrees with setMass(), which
  // refuses 0.
  r.add<Rigidbody>("Rigidbody")
      .property<float>("mass", [](const Rigidbody& b) { return b.mass(); }, [](Rigidbody& b, float v) { b.setMass(v); })
      .range(1e-6, 1e6)
      .property<float>("drag", [](const Rigidbody& b) { return b.drag(); }, [](Rigidbody& b, float v) { b.setDrag(v); })
      .range(0, 1e4)
      .property<float>("angularDrag", [](const Rigidbody& b) { return b.angularDrag(); },
                       [](Rigidbody& b, float v) { b.setAngularDrag(v); })
      .range(0, 1e4)
      .property<bool>("useGravity", [](const Rigidbody& b) { return b.useGravity(); },
                      [](Rigidbody& b, bool v) { b.setUseGravity(v); })
      .property<bool>("isKinematic", [](const Rigidbody& b) { return b.isKinematic(); },
                      [](Rigidbody& b, bool v) { b.setIsKinematic(v); })
      .property<RigidbodyConstraints>("constraints", [](const Rigidbody& b) { return b.constraints(); },
                                      [](Rigidbody& b, RigidbodyConstraints v) { b.setConstraints(v); });
}

}  // namespace zirna

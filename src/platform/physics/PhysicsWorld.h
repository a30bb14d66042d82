#pragma once
// The physics of a world: a discrete dynamics world (DBVT broadphase) stepped
// once per fixed step of 0.02 s without substeps, so the same inputs give the
// same motion. Gravity is (0, -9.81, 0) unless the scene's settings say
// otherwise: {"physics": {"gravity": [x, y, z]}}.
//
// After each step it writes body poses back to their transforms and then
// makes the contact and trigger calls. Pairing rules: contact calls need a
// non-kinematic body on one side; trigger calls need a body (of any kind) on
// one side; two static colliders never pair; colliders of one body never pair
// with each other. Each pair gets one enter call when it begins and one exit
// call when it ends; disabling or destroying a collider (or deactivating its
// object) ends its pairs with exit calls. Calls made while other calls run
// (a handler that disables a collider) are queued and made right after.
//
// Add the system to the world before the scene loads: colliders and bodies
// join it when they are enabled. Transforms moved by code are taken in at
// the start of the next step (a teleport for a moving body; a move with
// velocity for a kinematic one, unless it jumped more than a unit).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/System.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RaycastHit.h"

namespace zirna {

class Collider;
class Rigidbody;
class World;
namespace physics {
class BulletScene;
struct PairEvent;
}  // namespace physics

class PhysicsWorld : public System {
 public:
  // Every layer but "IgnoreRaycast".
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << layers::kIgnoreRaycast);
  static constexpr float kDefaultGravityY = -9.81f;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  void fixedStep(float dt) override;
  bool checkSettings(const nlohmann::ordered_json& settings, std::string& err) const override;
  void sceneLoaded(const nlohmann::ordered_json& settings) override;
  // The world bounds centre of the object's first enabled collider (or of its
  // first descendant's).
  bool aimPoint(const GameObject& obj, Vec3& out) const override;

  Vec3 gravity() const;
  void setGravity(const Vec3& g);

  // The closest collider hit within `maxDistance` along `direction` (any
  // length but zero), trigger volumes included unless `hitTriggers` is false.
  // Colliders whose layer is not in `layerMask` and colliders that contain
  // the origin are skipped; triangle meshes are hit on their front faces
  // only. Colliders are where the last physics step left them (a collider
  // added or reshaped counts at once; a transform moved by code, at the
  // next step). Allocates nothing.
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true) const;
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
               uint32_t layerMask = kDefaultRaycastLayers) const;

  // Stops (or, with false, restores) collisions and calls between two
  // colliders. For colliders that share a body with other colliders the
  // bodies still meet through their other colliders.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool collisionIgnored(const Collider& a, const Collider& b) const;

  // Counts for tests and benchmarks.
  size_t bodyCount() const;
  size_t activeBodyCount() const;
  size_t colliderCount() const;
  size_t pairCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  void addCollider(Collider& c);
  void removeCollider(Collider& c, bool notify);
  void colliderChanged(Collider& c);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb, bool teardown);
  void bodyChanged(Rigidbody& rb, bool structural);
  physics::BulletScene& scene() const { return *scene_; }

  void dispatch();
  void deliver(const physics::PairEvent& e);
  void callSide(Collider& self, Collider& other, Rigidbody* selfBody, Rigidbody* otherBody,
                const physics::PairEvent& e, bool flip);
  void callObject(GameObject& obj, int kind, const Contact& contact, Collider& other);

  World& world_;
  std::unique_ptr<physics::BulletScene> scene_;
  std::vector<physics::PairEvent> events_;
  bool dispatching_ = false;
};

}  // namespace zirna

#pragma once
// The simulation behind PhysicsWorld: the dynamics world, one proxy per
// enabled collider and body, keeping them in step with the scene's
// transforms and components, and the contact pairs. Internal to the physics
// module; nothing outside it includes the physics library.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/physics/BodyProxy.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PairEvent.h"
#include "platform/physics/PairFilter.h"
#include "platform/physics/RayCaster.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/ShapeFactory.h"

namespace zirna {
class ClassInfo;
class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
class World;
}  // namespace zirna

namespace zirna::physics {

class BulletScene {
 public:
  BulletScene(World& world, PhysicsWorld& owner);
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  // --- colliders and bodies (each call leaves the simulation consistent) ----
  void addCollider(Collider& c);
  // Takes the collider out; its pairs end into `ended` (null: silently).
  void removeCollider(Collider& c, std::vector<PairEvent>* ended);
  void colliderChanged(Collider& c);
  void addBody(Rigidbody& rb);
  // Takes the body out; its colliders then belong to the next body up (or
  // become static), unless `teardown`.
  void removeBody(Rigidbody& rb, bool teardown);
  // Mass, drag, gravity, constraints changed; `structural` for kinematic.
  void bodyChanged(Rigidbody& rb, bool structural);

  // --- the step ---------------------------------------------------------------
  // Takes in transforms moved by code and pending forces, steps, writes the
  // poses back and appends the pairs that began and ended to `events`.
  void step(float dt, std::vector<PairEvent>& events);

  // --- queries and settings -----------------------------------------------------
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
               RaycastHit& hit) const;
  Vec3 gravity() const { return gravity_; }
  void setGravity(const Vec3& g);
  uint32_t idOf(Collider& c);
  void setIgnored(Collider& a, Collider& b, bool ignore);
  bool ignored(uint32_t a, uint32_t b) const;
  void forgetIgnores(uint32_t id);

  size_t bodyCount() const { return bodies_.size(); }
  size_t activeBodyCount() const;
  size_t colliderCount() const { return colliders_.size(); }
  size_t pairCount() const { return tracker_.pairCount(); }

  // --- used by the pair filter and the contact tracker ------------------------
  bool objectsMayMeet(const btCollisionObject* a, const btCollisionObject* b) const;
  bool collidersMayMeet(const ColliderProxy& a, const ColliderProxy& b) const;
  // The collider behind a simulation object (`child` picks within a compound).
  ColliderProxy* colliderOf(const btCollisionObject* obj, int child) const;
  btVector3 velocityOf(const ColliderProxy& p) const;

 private:
  void place(ColliderProxy& p);
  void unplace(ColliderProxy& p);
  void takeBodyOut(BodyProxy& b);
  // Leaves a body whose object is outside the world out of the simulation, saying so once.
  void takeOutside(BodyProxy& b);
  void rebuildBody(BodyProxy& b);
  void applySettings(BodyProxy& b);
  void markDirty(BodyProxy& b);
  void flush();
  BodyProxy* findBody(const Collider& c) const;
  void collectColliders(GameObject& obj, std::vector<ColliderProxy*>& out) const;
  void wakeAround(btVector3 mn, btVector3 mx);
  void wakeAround(const btCollisionObject& obj);
  // Wakes the sleeping bodies the static colliders moved this step passed
  // over: a crowd of them moving every step asks the broadphase once per
  // sleeping body rather than once per collider.
  void wakeAroundMoved();
  void refreshPairs(ColliderProxy& p);
  void syncIn();
  void writeBack();
  void logShapeProblem(const Collider& c, const std::string& why);
  void staticEdited();

  World& world_;
  PhysicsWorld& owner_;
  PairFilter filter_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btSphereShape> placeholder_;
  ShapeFactory shapes_;
  ContactTracker tracker_;
  std::vector<std::unique_ptr<ColliderProxy>> colliders_;
  std::vector<std::unique_ptr<BodyProxy>> bodies_;
  std::vector<BodyProxy*> dirty_;
  std::unordered_set<uint64_t> ignores_;
  mutable std::vector<RayCaster::Entry> rayStack_;  // scratch for ray casts
  std::vector<btDbvtAabbMm> moved_;                  // scratch: where moved static colliders were and are
  std::vector<btCollisionObject*> sleepers_;          // scratch: bodies asleep when they moved
  const ClassInfo* rigidbodyClass_ = nullptr;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  uint32_t nextId_ = 1;
  uint32_t staticEdits_ = 0;  // static colliders added, removed or moved since the trees were rebuilt
  int quietSteps_ = 0;        // steps since the last of those
};

}  // namespace zirna::physics

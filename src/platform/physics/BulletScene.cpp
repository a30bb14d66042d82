/*
 * Mirrors the registered colliders and rigid bodies into a Bullet world, steps it and carries the
 * result back to the transforms. Each collider and body has a heap-allocated proxy; place() and
 * unplace() decide how a collider is represented, and changes to a moving body's colliders only
 * mark it dirty until flush() rebuilds it. Transforms are compared by change count: a count that
 * differs from the proxy's `seen` means code moved the object. A step therefore reads transforms
 * in, simulates, writes poses back with their new counts, and only then reports contact events.
 */
#include "platform/physics/BulletScene.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/core/WorldLimits.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RayCaster.h"
#include "platform/physics/Rigidbody.h"

namespace zirna::physics {

namespace {
constexpr float kFriction = 0.6f;
constexpr float kLinearSleep = 0.2f;
constexpr float kAngularSleep = 0.25f;
// A kinematic collider that jumps farther than this in one step was placed,
// not moved: it gets no velocity from the jump.
constexpr float kTeleportDistance = 1.0f;
constexpr float kWakeMargin = 0.05f;
// Sleeping bodies up to which the static colliders moved in a step are
// looked over one by one.
constexpr size_t kWakeScanLimit = 64;
constexpr float kScaleEpsilon = 1e-5f;
// staticEdited() sets the count of quiet steps back to 0 and each step adds one before comparing,
// so the trees are rebuilt on the fourth step counted after the last edit.
constexpr int kQuietSteps = 3;

btTransform objectPose(const Transform& t) { return toBt(t.position(), t.rotation()); }

// Finite and within the world's bound on every axis (false for NaN too).
bool inside(const Vec3& v) {
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(v[i]) <= limits::kWorldBound)) return false;
  return true;
}
bool inside(const Bounds& b) { return inside(b.min) && inside(b.max); }

const char* const kOutside = "reaches outside the world (beyond 1000000 m, or not a number)";

// The pose carries position and rotation only; place() passes the scale to the shape builder
// instead.
btTransform colliderPose(const Collider& c, const Vec3& center) {
  const Transform& t = c.transform();
  return toBt(t.transformPoint(center), t.rotation());
}

// Per-second drag as the library's damping: the velocity keeps 1 / (1 + d * dt)
// of itself each step of dt.
btScalar dampingFor(float drag, float dt) {
  if (drag <= 0.0f) return 0.0f;
  // Bullet multiplies velocity by (1 - damping)^dt each step, so the wanted factor is raised to
  // 1/dt here to cancel that. With drag 1 and dt 0.02 the damping is 1 - 1.02^-50, about 0.63, and
  // 0.37^0.02 gives back 1/1.02, about 0.98.
  return btScalar(1.0) - std::pow(btScalar(1.0) + drag * dt, -btScalar(1.0) / dt);
}

template <class T>
void eraseValue(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

uint64_t pairKey(uint32_t a, uint32_t b) {
  // Sorting makes the key the same for both orders: (7, 3) and (3, 7) both become 3 in the high
  // half and 7 in the low half.
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

// A NaN difference fails every comparison, so it counts as a changed scale and sends the collider
// through place().
bool sameScale(const Vec3& a, const Vec3& b) {
  Vec3 d = glm::abs(a - b);
  return d.x < kScaleEpsilon && d.y < kScaleEpsilon && d.z < kScaleEpsilon;
}

struct WakeCallback : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // The tag test comes first because static collider objects also carry ISLAND_SLEEPING,
    // permanently; only simulated bodies are to be woken.
    if (obj->getUserIndex() == kTagBody && obj->getActivationState() == ISLAND_SLEEPING) obj->activate(true);
    return true;
  }
};

// What a simulation object is, for the pairing rules.
struct Side {
  bool trigger = false;
  bool hasBody = false;
  bool moving = false;  // a non-kinematic body
  const BodyProxy* body = nullptr;
};

Side sideOf(const ColliderProxy& p) {
  Side s;
  s.trigger = p.trigger;
  s.body = p.body;
  s.hasBody = p.body != nullptr;
  s.moving = p.body && !p.body->kinematic;
  return s;
}

// A trigger pair needs a body on either side, and a kinematic one will do. A solid pair needs a
// moving body, so two kinematic bodies' solid colliders do not pair, nor do two static ones.
bool rulesAllow(const Side& a, const Side& b) {
  if (a.body && a.body == b.body) return false;  // one body's colliders never meet
  if (a.trigger || b.trigger) return a.hasBody || b.hasBody;
  return a.moving || b.moving;
}
}  // namespace

BulletScene::BulletScene(World& world, PhysicsWorld& owner) : world_(world), owner_(owner), filter_(*this) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  // Objects moved between steps find their new pairs in the step, all
  // together, rather than each on its own as it moves: a crowd of moving
  // colliders otherwise searches the trees once per collider and step.
  broadphase_->m_deferedcollide = true;
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dynamics_->setGravity(toBt(gravity_));
  // Static colliders sleep and have their bounds updated when they move.
  dynamics_->setForceUpdateAllAabbs(false);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
  // Stands in as the shape of a body without solid colliders, since a Bullet body needs some
  // shape; objectsMayMeet() refuses every pair for such a body.
  placeholder_ = std::make_unique<btSphereShape>(btScalar(0.05));
  rayStack_.reserve(128);
  // May come back null, in which case findBody() falls back to dynamic_cast.
  rigidbodyClass_ = world_.registry().find(std::type_index(typeid(Rigidbody)));
}

BulletScene::~BulletScene() {
  // Components still registered (a physics world that goes before its
  // objects) forget it rather than point into it.
  for (auto& p : colliders_) {
    // unplace() needs p->body to detach a Child from its body, so the pointer is cleared only
    // afterwards.
    unplace(*p);
    p->body = nullptr;
    p->collider->proxy_ = nullptr;
    p->collider->physics_ = nullptr;
  }
  for (auto& b : bodies_) {
    takeBodyOut(*b);
    b->rb->proxy_ = nullptr;
    b->rb->physics_ = nullptr;
  }
  // Unplacing the children marked their bodies dirty; those entries are dropped without a rebuild.
  dirty_.clear();
}

// --- colliders -------------------------------------------------------------------

uint32_t BulletScene::idOf(Collider& c) {
  // Ids are given on first need and stay with the collider rather than its proxy, so an ignored
  // pair can be set before a collider is registered and outlasts its removal.
  if (c.physicsId_ == 0) c.physicsId_ = nextId_++;
  return c.physicsId_;
}

void BulletScene::addCollider(Collider& c) {
  if (c.proxy_) return;
  auto owned = std::make_unique<ColliderProxy>();
  ColliderProxy& p = *owned;
  p.collider = &c;
  p.id = idOf(c);
  p.index = colliders_.size();
  colliders_.push_back(std::move(owned));
  c.proxy_ = &p;
  place(p);
  // place() only marks a moving body dirty, and leaves it out of the world meanwhile; the flush
  // puts it back before the call returns.
  flush();
}

void BulletScene::removeCollider(Collider& c, std::vector<PairEvent>* ended) {
  ColliderProxy* p = c.proxy_;
  if (!p) return;
  // The tracker ends the collider's pairs while the proxy is still whole, before its object and
  // body link go.
  tracker_.removeCollider(*p, ended);
  unplace(*p);
  if (p->body) eraseValue(p->body->attached, p);
  p->body = nullptr;
  c.proxy_ = nullptr;
  size_t i = p->index;
  // The last proxy fills the gap: removing index 1 of 4 moves number 3 into slot 1 and corrects
  // its index. The assignment destroys the removed proxy, so p must not be used after it.
  if (i + 1 != colliders_.size()) {
    colliders_[i] = std::move(colliders_.back());
    colliders_[i]->index = i;
  }
  colliders_.pop_back();
  // Without calls this is the world going away: its transforms may be gone
  // already, so the body this collider left is rebuilt only if a step comes.
  if (ended) flush();
}

void BulletScene::colliderChanged(Collider& c) {
  if (!c.proxy_) return;
  place(*c.proxy_);
  flush();
}

// Walks from the collider's own object up through its parents and returns the nearest registered
// Rigidbody. One without a proxy is passed over, so the search goes on to the next body above it.
BodyProxy* BulletScene::findBody(const Collider& c) const {
  // Asked of every moved collider each step: the class's record answers
  // what a cast through the type information would, for less.
  for (const GameObject* o = &c.gameObject(); o; o = o->parent())
    for (const auto& comp : o->components()) {
      if (rigidbodyClass_ && !comp->classInfo().isA(*rigidbodyClass_)) continue;
      if (auto* rb = rigidbodyClass_ ? static_cast<Rigidbody*>(comp.get()) : dynamic_cast<Rigidbody*>(comp.get());
          rb && rb->proxy_)
        return rb->proxy_;
    }
  return nullptr;
}

// Takes the whole subtree, including colliders that belong to a nearer body further down; the
// caller has to sort those out with findBody().
void BulletScene::collectColliders(GameObject& obj, std::vector<ColliderProxy*>& out) const {
  for (const auto& comp : obj.components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->proxy_) out.push_back(c->proxy_);
  for (GameObject* ch : obj.children()) collectColliders(*ch, out);
}

void BulletScene::logShapeProblem(const Collider& c, const std::string& why) {
  world_.logError(world_.describe(c) + " " + why + "; it collides with nothing");
}

// Builds the collider's representation from scratch: owner first, then shape, then one of the
// modes. It returns with the collider Parked when its object is inactive, it lies outside the
// world, or its shape cannot be built. A caller must follow with flush(), because a Child only
// leaves its body dirty.
void BulletScene::place(ColliderProxy& p) {
  unplace(p);
  Collider& c = *p.collider;
  BodyProxy* nb = findBody(c);
  if (nb != p.body) {
    if (p.body) eraseValue(p.body->attached, &p);
    p.body = nb;
    if (nb) nb->attached.push_back(&p);
  }
  const Transform& t = c.transform();
  // Stored before the early returns, so a parked collider is not looked at again until its
  // transform changes.
  p.seen = t.changeCount();
  // An object on its way out (being deactivated) waits for its disable call.
  if (!c.gameObject().activeInHierarchy()) return;
  // The library's broadphase cannot hold what is too far or too big.
  if (!inside(c.bounds()) || !inside(t.lossyScale())) {
    // A moving body's own line says it for its colliders.
    if (!p.outside && !(p.body && !p.body->kinematic)) logShapeProblem(c, kOutside);
    // Marks why the collider is parked: syncIn() retries only these after a move, and the flag
    // keeps the error to one line until it is back inside.
    p.outside = true;
    return;
  }
  p.outside = false;

  std::string why;
  ColliderShape desc = c.shape(&why);
  p.trigger = c.isTrigger();
  p.center = desc.center;
  p.scale = t.lossyScale();
  // Solid colliders of a moving body become part of that body's shape. Its triggers do not: they
  // get a kinematic object of their own, so they add nothing to the body's collisions or inertia.
  const bool child = p.body && !p.body->kinematic && !p.trigger;
  if (!shapes_.build(desc, p.scale, !child, p, why)) {
    logShapeProblem(c, why);
    return;
  }
  if (child) {
    p.mode = ColliderProxy::Mode::Child;
    // The body leaves the world before its child list changes, because its current shape no longer
    // matches that list. It returns when flush() rebuilds it.
    takeBodyOut(*p.body);
    p.body->children.push_back(&p);
    markDirty(*p.body);
    return;
  }

  const btTransform pose = colliderPose(c, p.center);
  // A trigger still produces contacts for the tracker, but Bullet applies no impulses for them.
  const int response = p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (!p.body) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(p.shape.get());
    obj->setWorldTransform(pose);
    obj->setInterpolationWorldTransform(pose);
    obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | response);
    obj->setFriction(kFriction);
    obj->setUserIndex(kTagCollider);
    // The way back from a Bullet object to its proxy. The user index must be read first, since it
    // tells whether the pointer is a ColliderProxy or a BodyProxy. The address stays valid when
    // the vectors grow or reorder, because they hold the proxies by unique_ptr.
    obj->setUserPointer(&p);
    dynamics_->addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    obj->setActivationState(ISLAND_SLEEPING);
    p.object = std::move(obj);
    p.mode = ColliderProxy::Mode::Static;
    staticEdited();
  } else {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, p.shape.get(), btVector3(0, 0, 0));
    info.m_friction = kFriction;
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT | response);
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    // Bullet works out a kinematic object's velocity from its motion only while it is not asleep,
    // so this one is kept from ever sleeping.
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setUserIndex(kTagCollider);
    body->setUserPointer(&p);
    dynamics_->addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    p.object = std::move(body);
    p.mode = ColliderProxy::Mode::Kinematic;
  }
  wakeAround(*p.object);
}

// Undoes place() for every mode and leaves the proxy Parked; the owner link p.body stays, and the
// caller clears it when the body itself goes. On a Parked proxy it does little more than release
// the shape.
void BulletScene::unplace(ColliderProxy& p) {
  switch (p.mode) {
    case ColliderProxy::Mode::Static:
    case ColliderProxy::Mode::Kinematic:
      if (p.mode == ColliderProxy::Mode::Static) staticEdited();
      // Neighbours are woken before the removal, because wakeAround() does nothing once the object
      // has lost its broadphase handle. Without it, a crate asleep on a removed floor would hang
      // in the air.
      wakeAround(*p.object);
      if (btRigidBody* rb = btRigidBody::upcast(p.object.get()))
        dynamics_->removeRigidBody(rb);
      else
        dynamics_->removeCollisionObject(p.object.get());
      p.object.reset();
      break;
    case ColliderProxy::Mode::Child:
      takeBodyOut(*p.body);
      eraseValue(p.body->children, &p);
      markDirty(*p.body);
      break;
    case ColliderProxy::Mode::Parked:
      break;
  }
  p.mode = ColliderProxy::Mode::Parked;
  p.childIndex = -1;
  p.childLocal.setIdentity();
  // Comes last: by now the object is destroyed, or the body has been switched to the placeholder
  // and its compound dropped, so nothing in the world still points at the shape.
  shapes_.release(p);
}

// --- bodies ----------------------------------------------------------------------

void BulletScene::addBody(Rigidbody& rb) {
  if (rb.proxy_) return;
  auto owned = std::make_unique<BodyProxy>();
  BodyProxy& b = *owned;
  b.rb = &rb;
  b.kinematic = rb.isKinematic_;
  b.index = bodies_.size();
  b.seen = rb.transform().changeCount();
  bodies_.push_back(std::move(owned));
  // Must be set before the colliders below are looked at, as findBody() accepts only a Rigidbody
  // with a proxy.
  rb.proxy_ = &b;
  if (!b.kinematic) markDirty(b);
  // Colliders below now belong to this body when it is the nearest one.
  std::vector<ColliderProxy*> below;
  collectColliders(rb.gameObject(), below);
  for (ColliderProxy* p : below)
    if (findBody(*p->collider) != p->body) place(*p);
  flush();
}

void BulletScene::removeBody(Rigidbody& rb, bool teardown) {
  BodyProxy* b = rb.proxy_;
  if (!b) return;
  // Cleared first so that findBody() no longer finds this body when the colliders are placed again
  // at the end.
  rb.proxy_ = nullptr;
  if (b->body && !b->kinematic) {
    // Kept on the component, because the Bullet body dies with the proxy; rebuildBody() starts a
    // new one from these values.
    rb.velocity_ = toVec(b->body->getLinearVelocity());
    rb.angularVelocity_ = toVec(b->body->getAngularVelocity());
  }
  std::vector<ColliderProxy*> attached = std::move(b->attached);
  b->attached.clear();
  for (ColliderProxy* p : attached) {
    unplace(*p);
    // Without this, place() would later try to erase the collider from the attached list of a
    // destroyed body.
    p->body = nullptr;
  }
  takeBodyOut(*b);
  // Has to follow the unplace() calls, which may just have put this body on the dirty list; a
  // pointer left there would dangle at the next flush().
  eraseValue(dirty_, b);
  size_t i = b->index;
  if (i + 1 != bodies_.size()) {
    bodies_[i] = std::move(bodies_.back());
    bodies_[i]->index = i;
  }
  bodies_.pop_back();  // b is gone from here on
  // When the body's object is being deactivated (or the world goes away) its
  // colliders, all below it, are about to go too: they wait parked.
  if (teardown || !rb.gameObject().activeInHierarchy()) return;
  for (ColliderProxy* p : attached) place(*p);
  flush();
}

void BulletScene::bodyChanged(Rigidbody& rb, bool structural) {
  BodyProxy* b = rb.proxy_;
  if (!b) return;
  if (structural && b->kinematic != rb.isKinematic_) {
    // A copy, because place() edits the body's own list when a collider's owner turns out to have
    // changed.
    std::vector<ColliderProxy*> attached = b->attached;
    for (ColliderProxy* p : attached) unplace(*p);
    takeBodyOut(*b);
    b->kinematic = rb.isKinematic_;
    // The Bullet body is kept across the switch, so its old speed is cleared here and does not
    // return when the body moves again.
    if (b->body) {
      b->body->setLinearVelocity(btVector3(0, 0, 0));
      b->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (b->kinematic) {
      // The unplace() calls above ran while the body still counted as moving and may have queued
      // it; a kinematic body has nothing to rebuild.
      eraseValue(dirty_, b);
      b->dirty = false;
    } else {
      markDirty(*b);
    }
    for (ColliderProxy* p : attached) place(*p);
    flush();
    return;
  }
  // A body that is out of the world needs nothing now: rebuildBody() applies the settings when it
  // comes back. One in the world is woken, or a sleeping body would not react to them.
  if (b->body && b->inWorld) {
    applySettings(*b);
    b->body->activate(true);
  }
}

void BulletScene::markDirty(BodyProxy& b) {
  // The flag keeps a body on the list once, however many of its colliders change.
  if (b.kinematic || b.dirty) return;
  b.dirty = true;
  dirty_.push_back(&b);
}

// Run after a batch of changes rather than inside it: a body that gains five colliders is taken
// out at the first and rebuilt once here.
void BulletScene::flush() {
  for (size_t i = 0; i < dirty_.size(); ++i) {
    BodyProxy* b = dirty_[i];
    if (b->dirty) rebuildBody(*b);
  }
  dirty_.clear();
}

void BulletScene::takeBodyOut(BodyProxy& b) {
  if (!b.body) return;
  if (b.inWorld) {
    wakeAround(*b.body);
    dynamics_->removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  // The collider shapes and the compound may be freed next, so the body must stop pointing at
  // them. The btRigidBody itself lives on and keeps its velocity for the rebuild.
  b.body->setCollisionShape(placeholder_.get());
  b.compound.reset();
}

void BulletScene::takeOutside(BodyProxy& b) {
  if (!b.outside)
    world_.logError(world_.describe(*b.rb) + " " + kOutside +
                    "; it is left out of the simulation until it is back");
  b.outside = true;
  takeBodyOut(b);
}

// Gathers the children into one shape, works out the body's frame and puts the body back in the
// world. The rule throughout is body pose = object pose * b.com, which writeBack() inverts.
void BulletScene::rebuildBody(BodyProxy& b) {
  b.dirty = false;
  if (b.kinematic) return;
  takeBodyOut(b);
  const Rigidbody& rb = *b.rb;
  if (!inside(rb.transform().position())) {
    takeOutside(b);
    return;
  }
  b.outside = false;
  const btTransform obj = objectPose(rb.transform());
  const btTransform toObj = obj.inverse();
  btCollisionShape* shape = placeholder_.get();
  b.com.setIdentity();
  if (b.children.size() == 1) {
    // The body's frame is its one collider's frame.
    ColliderProxy& c = *b.children[0];
    // For an unrotated, unscaled object at (5,0,0) with its collider centred at (0,1,0), com is
    // (0,1,0) and the body sits at (5,1,0).
    b.com = toObj * colliderPose(*c.collider, c.center);
    c.childLocal.setIdentity();
    c.childIndex = 0;
    shape = c.shape.get();
  } else if (b.children.size() > 1) {
    // Several: a compound around the centre of their bounds.
    btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx = -mn;
    for (ColliderProxy* c : b.children) {
      c->childLocal = toObj * colliderPose(*c->collider, c->center);
      btVector3 a, z;
      c->shape->getAabb(c->childLocal, a, z);
      mn.setMin(a);
      mx.setMax(z);
    }
    // Two unit-scale boxes spanning x -1 to 1 and 3 to 5 have bounds from -1 to 5, so the body's
    // origin goes to x = 2 and the children end up at -2 and +2.
    b.com.setOrigin((mn + mx) * btScalar(0.5));
    const btTransform fromCom = b.com.inverse();
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderProxy& c = *b.children[i];
      c.childLocal = fromCom * c.childLocal;
      // Must equal the child's position in both the compound and b.children, since colliderOf()
      // turns a child number from Bullet into a collider by that index.
      c.childIndex = static_cast<int>(i);
      b.compound->addChildShape(c.childLocal, c.shape.get());
    }
    shape = b.compound.get();
  }
  // Made once and reused by later rebuilds, so the stored velocities matter only for a new body.
  // The inertia given here is provisional; applySettings() replaces it.
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, shape, btVector3(1, 1, 1));
    info.m_friction = kFriction;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kTagBody);
    b.body->setUserPointer(&b);
    b.body->setLinearVelocity(toBt(rb.velocity_));
    b.body->setAngularVelocity(toBt(rb.angularVelocity_));
  }
  b.body->setCollisionShape(shape);
  b.body->setCenterOfMassTransform(obj * b.com);
  // Needs the shape already set, as it takes inertia and sweep sizes from it, and runs before the
  // body is added so that the gravity flag is in place.
  applySettings(b);
  dynamics_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.inWorld = true;
  b.body->activate(true);
  // The pose was just taken from the transforms, so the counts are brought up to date; otherwise
  // the next syncIn() would apply it again.
  b.seen = rb.transform().changeCount();
  for (ColliderProxy* c : b.children) c->seen = c->collider->transform().changeCount();
}

void BulletScene::applySettings(BodyProxy& b) {
  const Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  btCollisionShape* shape = body.getCollisionShape();
  btVector3 inertia(0, 0, 0);
  shape->calculateLocalInertia(rb.mass_, inertia);
  body.setMassProps(rb.mass_, inertia);
  body.updateInertiaTensor();
  // Without this flag Bullet gives the body the world's gravity when it is added, which would
  // override useGravity_.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Follows setMassProps() because Bullet stores gravity as a force computed from the current
  // mass.
  body.setGravity(rb.useGravity_ ? toBt(gravity_) : btVector3(0, 0, 0));
  body.setDamping(dampingFor(rb.drag_, Time::kFixedDelta), dampingFor(rb.angularDrag_, Time::kFixedDelta));
  using RC = RigidbodyConstraints;
  const RC c = rb.constraints_;
  auto keep = [&](RC f) { return hasAll(c, f) ? btScalar(0) : btScalar(1); };
  btVector3 lin(keep(RC::FreezePositionX), keep(RC::FreezePositionY), keep(RC::FreezePositionZ));
  btVector3 ang(keep(RC::FreezeRotationX), keep(RC::FreezeRotationY), keep(RC::FreezeRotationZ));
  body.setLinearFactor(lin);
  body.setAngularFactor(ang);
  // The factors only scale impulses and forces still to come, so speed already present on a frozen
  // axis is removed here.
  body.setLinearVelocity(body.getLinearVelocity() * lin);
  body.setAngularVelocity(body.getAngularVelocity() * ang);
  body.setSleepingThresholds(kLinearSleep, kAngularSleep);
  if (shape != placeholder_.get()) {
    // Small fast bodies sweep instead of tunnelling through thin walls.
    btVector3 mn, mx;
    shape->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 ext = mx - mn;
    btScalar smallest = std::min({ext.x(), ext.y(), ext.z()});
    // With a thinnest side of 0.2 m, sweeping starts once a step moves the body more than 0.1 m,
    // and uses a sphere of radius 0.05 m.
    body.setCcdMotionThreshold(smallest * btScalar(0.5));
    body.setCcdSweptSphereRadius(smallest * btScalar(0.25));
  } else {
    body.setCcdMotionThreshold(0);
  }
}

void BulletScene::setGravity(const Vec3& g) {
  gravity_ = g;
  dynamics_->setGravity(toBt(g));
  for (auto& b : bodies_)
    if (b->body && b->inWorld) {
      // Bodies opt out of the world's gravity, so setting it on the world does not reach them.
      // Those out of the world take up gravity_ when they are rebuilt.
      b->body->setGravity(b->rb->useGravity_ ? toBt(g) : btVector3(0, 0, 0));
      b->body->activate(true);
    }
}

size_t BulletScene::activeBodyCount() const {
  size_t n = 0;
  for (const auto& b : bodies_)
    if (b->body && b->inWorld && b->body->isActive()) ++n;
  return n;
}

void BulletScene::staticEdited() {
  ++staticEdits_;
  quietSteps_ = 0;
}

// --- waking ------------------------------------------------------------------------

void BulletScene::wakeAround(btVector3 mn, btVector3 mx) {
  const btVector3 m(kWakeMargin, kWakeMargin, kWakeMargin);
  WakeCallback cb;
  broadphase_->aabbTest(mn - m, mx + m, cb);
}

void BulletScene::wakeAroundMoved() {
  if (moved_.empty()) return;
  sleepers_.clear();
  for (auto& b : bodies_)
    if (b->body && b->inWorld && b->body->getBroadphaseHandle() && b->body->getActivationState() == ISLAND_SLEEPING)
      sleepers_.push_back(b->body.get());
  // Many sleepers: asking the broadphase around each moved collider is cheaper.
  if (sleepers_.size() > kWakeScanLimit) {
    for (const btDbvtAabbMm& r : moved_) wakeAround(r.Mins(), r.Maxs());
    moved_.clear();
    return;
  }
  const btVector3 m(kWakeMargin, kWakeMargin, kWakeMargin);
  for (btCollisionObject* o : sleepers_) {
    // The body as the broadphase holds it (what a query around the collider would meet).
    const btDbvtAabbMm& v = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle())->leaf->volume;
    for (const btDbvtAabbMm& r : moved_) {
      // Uses the same margin as wakeAround(), so both ways of looking wake bodies by the same
      // rule.
      const btDbvtAabbMm near = btDbvtAabbMm::FromMM(r.Mins() - m, r.Maxs() + m);
      if (Intersect(v, near)) {
        o->activate(true);
        break;
      }
    }
  }
  moved_.clear();
}

void BulletScene::wakeAround(const btCollisionObject& obj) {
  if (!obj.getBroadphaseHandle()) return;
  btVector3 mn, mx;
  obj.getCollisionShape()->getAabb(obj.getWorldTransform(), mn, mx);
  wakeAround(mn, mx);
}

// --- ignored pairs -----------------------------------------------------------------

void BulletScene::setIgnored(Collider& a, Collider& b, bool ignore) {
  // Works on ids, not proxies, so either collider may be unregistered; the pair then takes effect
  // once both are placed.
  uint64_t key = pairKey(idOf(a), idOf(b));
  bool changed = ignore ? ignores_.insert(key).second : ignores_.erase(key) > 0;
  if (!changed) return;
  // Re-adding one side drops its broadphase pairs and finds them again
  // through the filter.
  if (a.proxy_) refreshPairs(*a.proxy_);
}

void BulletScene::refreshPairs(ColliderProxy& p) {
  switch (p.mode) {
    case ColliderProxy::Mode::Static:
    case ColliderProxy::Mode::Kinematic: {
      btCollisionObject* o = p.object.get();
      if (btRigidBody* rb = btRigidBody::upcast(o)) {
        dynamics_->removeRigidBody(rb);
        dynamics_->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      } else {
        dynamics_->removeCollisionObject(o);
        dynamics_->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // Keeps the static object asleep after it is added again, as place() left it.
        o->setActivationState(ISLAND_SLEEPING);
      }
      wakeAround(*o);
      break;
    }
    case ColliderProxy::Mode::Child: {
      BodyProxy& b = *p.body;
      // Re-adding the body refreshes the pairs of all its children, not just this one. A body that
      // is out finds its pairs when flush() adds it.
      if (b.inWorld) {
        dynamics_->removeRigidBody(b.body.get());
        dynamics_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.body->activate(true);
      }
      break;
    }
    case ColliderProxy::Mode::Parked:
      break;
  }
}

bool BulletScene::ignored(uint32_t a, uint32_t b) const {
  return !ignores_.empty() && ignores_.count(pairKey(a, b)) != 0;
}

void BulletScene::forgetIgnores(uint32_t id) {
  // 0 means the collider was never given an id, so no pair can name it.
  if (id == 0 || ignores_.empty()) return;
  for (auto it = ignores_.begin(); it != ignores_.end();) {
    if (static_cast<uint32_t>(*it >> 32) == id || static_cast<uint32_t>(*it) == id)
      it = ignores_.erase(it);
    else
      ++it;
  }
}

// --- pairing rules -----------------------------------------------------------------

bool BulletScene::collidersMayMeet(const ColliderProxy& a, const ColliderProxy& b) const {
  return rulesAllow(sideOf(a), sideOf(b)) && !ignored(a.id, b.id);
}

// Decides for whole Bullet objects, where one body may stand for several colliders;
// collidersMayMeet() applies the same rules to a single pair.
bool BulletScene::objectsMayMeet(const btCollisionObject* a, const btCollisionObject* b) const {
  auto sideOfObject = [](const btCollisionObject* o, Side& s) {
    if (o->getUserIndex() == kTagCollider) {
      s = sideOf(*static_cast<const ColliderProxy*>(o->getUserPointer()));
      return true;
    }
    if (o->getUserIndex() == kTagBody) {
      const auto* body = static_cast<const BodyProxy*>(o->getUserPointer());
      if (body->children.empty()) return false;  // a body without colliders meets nothing
      // No trigger flag is needed here: a moving body's triggers are separate objects tagged as
      // colliders.
      s.body = body;
      s.hasBody = true;
      s.moving = true;
      return true;
    }
    return false;
  };
  Side sa, sb;
  if (!sideOfObject(a, sa) || !sideOfObject(b, sb) || !rulesAllow(sa, sb)) return false;
  if (ignores_.empty()) return true;
  // Kept apart only when every collider pair between them is ignored.
  auto each = [](const btCollisionObject* o, auto&& fn) {
    if (o->getUserIndex() == kTagCollider) {
      fn(*static_cast<const ColliderProxy*>(o->getUserPointer()));
    } else {
      for (const ColliderProxy* c : static_cast<const BodyProxy*>(o->getUserPointer())->children) fn(*c);
    }
  };
  // With children 1 and 2 against a floor 3, ignoring only 1-3 leaves 2-3, so the objects must
  // still pair. Ignoring both keeps them apart.
  bool any = false;
  each(a, [&](const ColliderProxy& ca) {
    each(b, [&](const ColliderProxy& cb) {
      if (!ignored(ca.id, cb.id)) any = true;
    });
  });
  return any;
}

ColliderProxy* BulletScene::colliderOf(const btCollisionObject* obj, int child) const {
  if (obj->getUserIndex() == kTagCollider) return static_cast<ColliderProxy*>(obj->getUserPointer());
  if (obj->getUserIndex() != kTagBody) return nullptr;
  const auto* b = static_cast<const BodyProxy*>(obj->getUserPointer());
  if (b->children.empty()) return nullptr;
  if (b->children.size() == 1) return b->children[0];
  // A child number out of range falls back to the first collider rather than to none.
  if (child < 0 || static_cast<size_t>(child) >= b->children.size()) return b->children[0];
  return b->children[static_cast<size_t>(child)];
}

btVector3 BulletScene::velocityOf(const ColliderProxy& p) const {
  switch (p.mode) {
    case ColliderProxy::Mode::Child:
      // The speed from before the step, because the solver has already changed the body's own
      // velocity by the time contacts are read.
      return p.body->preVelocity;
    case ColliderProxy::Mode::Kinematic:
      // This is a trigger riding on a moving body, so it answers with that body's speed and not
      // with the one derived from its own object.
      if (p.body && !p.body->kinematic) return p.body->preVelocity;
      return btRigidBody::upcast(p.object.get())->getLinearVelocity();
    default:
      return btVector3(0, 0, 0);
  }
}

// --- the step ----------------------------------------------------------------------

void BulletScene::syncIn() {
  // Colliders moved (or re-parented, or re-scaled) by code.
  for (size_t i = 0; i < colliders_.size(); ++i) {
    ColliderProxy& p = *colliders_[i];
    const Transform& t = p.collider->transform();
    const uint32_t n = t.changeCount();
    if (n == p.seen) continue;
    p.seen = n;
    if (p.mode == ColliderProxy::Mode::Parked) {
      // Colliders parked for another reason, such as a shape that could not be built, are not
      // retried on a move.
      if (p.outside) place(p);
      continue;
    }
    // A new scale needs a new shape, a new owner may need another mode, and leaving the world
    // means parking; a pose update alone covers none of these.
    if (!sameScale(t.lossyScale(), p.scale) || findBody(*p.collider) != p.body || !inside(p.collider->bounds())) {
      place(p);
      continue;
    }
    const btTransform pose = colliderPose(*p.collider, p.center);
    switch (p.mode) {
      case ColliderProxy::Mode::Static: {
        btVector3 mn0, mx0, mn1, mx1;
        p.object->getCollisionShape()->getAabb(p.object->getWorldTransform(), mn0, mx0);
        p.object->setWorldTransform(pose);
        p.object->setInterpolationWorldTransform(pose);
        // Static objects sleep and Bullet refreshes only active ones, so the broadphase has to be
        // told of the new bounds here.
        dynamics_->updateSingleAabb(p.object.get());
        p.object->getCollisionShape()->getAabb(pose, mn1, mx1);
        // The box covers both the old and the new place: a move from x 0..1 to 2..3 wakes sleepers
        // between 0 and 3, both those that lost their support and those now touched.
        mn0.setMin(mn1);
        mx0.setMax(mx1);
        moved_.push_back(btDbvtAabbMm::FromMM(mn0, mx0));
        staticEdited();
        break;
      }
      case ColliderProxy::Mode::Kinematic: {
        btRigidBody* k = btRigidBody::upcast(p.object.get());
        // Bullet derives the velocity from the gap between the interpolation pose and the world
        // pose, so setting both to the new pose makes it zero.
        if ((k->getWorldTransform().getOrigin() - pose.getOrigin()).length2() > kTeleportDistance * kTeleportDistance)
          k->setInterpolationWorldTransform(pose);
        k->setWorldTransform(pose);
        break;
      }
      case ColliderProxy::Mode::Child:
        // Only noted here: several children may have moved, and the body loop below measures them
        // all together.
        p.body->poseDirty = true;
        break;
      case ColliderProxy::Mode::Parked:
        break;
    }
  }
  wakeAroundMoved();
  // Bodies left out while outside the world come back once moved inside.
  for (auto& owned : bodies_) {
    BodyProxy& b = *owned;
    const uint32_t n = b.rb->transform().changeCount();
    if (!b.outside || n == b.seen) continue;
    b.seen = n;
    if (inside(b.rb->transform().position())) markDirty(b);
  }
  // Puts the bodies touched above back in the world with current counts, so the loop below finds
  // them ready and does not move them a second time.
  flush();

  // Bodies moved by code, and the forces waiting for this step.
  for (auto& owned : bodies_) {
    BodyProxy& b = *owned;
    Rigidbody& rb = *b.rb;
    if (!b.body || !b.inWorld) {
      // A force meant for a body that is not simulated is dropped rather than saved up for its
      // return.
      rb.pendingForce_ = Vec3(0.0f);
      continue;
    }
    const uint32_t n = rb.transform().changeCount();
    if ((n != b.seen || b.poseDirty) && !inside(rb.transform().position())) {
      b.seen = n;
      takeOutside(b);
      continue;
    }
    if (n != b.seen || b.poseDirty) {
      b.seen = n;
      b.poseDirty = false;
      const btTransform obj = objectPose(rb.transform());
      const btTransform toObj = obj.inverse();
      if (b.compound) {
        const btTransform fromCom = b.com.inverse();
        for (size_t i = 0; i < b.children.size(); ++i) {
          ColliderProxy& c = *b.children[i];
          // The compound keeps its com, so only the children's places within it are measured
          // again. A body with a single collider instead gets a new com, because its frame is the
          // collider's.
          c.childLocal = fromCom * toObj * colliderPose(*c.collider, c.center);
          // The last argument puts off the bounds, which are recomputed once after the loop.
          b.compound->updateChildTransform(static_cast<int>(i), c.childLocal, false);
        }
        b.compound->recalculateLocalAabb();
      } else if (b.children.size() == 1) {
        ColliderProxy& c = *b.children[0];
        b.com = toObj * colliderPose(*c.collider, c.center);
      }
      b.body->setCenterOfMassTransform(obj * b.com);
      dynamics_->updateSingleAabb(b.body.get());
      b.body->activate(true);
    }
    if (rb.pendingForce_ != Vec3(0.0f)) {
      b.body->applyCentralForce(toBt(rb.pendingForce_));
      b.body->activate(true);
      rb.pendingForce_ = Vec3(0.0f);
    }
    // Taken after code has moved the body but before the solver runs; velocityOf() reads it for
    // this step's contacts.
    b.preVelocity = b.body->getLinearVelocity();
  }
}

void BulletScene::writeBack() {
  for (auto& owned : bodies_) {
    BodyProxy& b = *owned;
    // Sleeping bodies have not moved, and skipping them leaves their transforms' change counts
    // alone.
    if (!b.body || !b.inWorld || !b.body->isActive()) continue;
    const btTransform obj = b.body->getWorldTransform() * b.com.inverse();
    if (!inside(toVec(obj.getOrigin()))) {
      // Fell or flew out of the world: it stays where it left it.
      takeOutside(b);
      continue;
    }
    Transform& t = b.rb->transform();
    t.setPositionAndRotation(toVec(obj.getOrigin()), toQuat(obj.getRotation()));
    // Our own write raised the counts; without taking them over, the next syncIn() would treat it
    // as a move by code and keep waking the body. Its triggers are not among the children, so they
    // do see the change and follow in that syncIn().
    b.seen = t.changeCount();
    for (ColliderProxy* c : b.children) c->seen = c->collider->transform().changeCount();
  }
}

void BulletScene::step(float dt, std::vector<PairEvent>& events) {
  syncIn();
  ContactTracker::beforeStep(*dispatcher_);
  // With 0 as the substep limit Bullet simulates dt as one whole step instead of saving time up
  // for fixed substeps.
  dynamics_->stepSimulation(dt, 0);
  // Once static colliders have settled in the broadphase's fixed tree (a
  // few steps after the last one came, went or moved), rebuild its trees
  // top-down: ray casts walk them two to three times faster than the trees
  // grown one insertion at a time. The broadphase's own gradual
  // re-insertions into the fixed tree would undo that, so they stop here.
  if (staticEdits_ > 0 && ++quietSteps_ > kQuietSteps) {
    broadphase_->optimize();
    broadphase_->m_fixedleft = 0;
    staticEdits_ = 0;
  }
  writeBack();
  // Runs after writeBack(), so a body that left the world in this step has already been removed,
  // and its contacts with it.
  tracker_.update(*this, *dispatcher_, events);
}

bool BulletScene::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                          bool hitTriggers, RaycastHit& hit) const {
  // Searches the broadphase as it stands: this call does not run syncIn(), so it does not itself
  // take up moves made by code since the last step.
  return RayCaster::cast(*broadphase_, rayStack_, origin, direction, maxDistance, layerMask, hitTriggers, hit);
}

}  // namespace zirna::physics

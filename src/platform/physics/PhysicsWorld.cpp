/*
 * Fronts the Bullet scene for the rest of the engine: components join and leave through it,
 * settings and ray arguments are checked before they reach the scene, and contact or trigger
 * events come back as handler calls. A fixed step fills `events_`, then dispatch() works through
 * it by way of deliver(), callSide() and callObject() down to the single component. Removing a
 * collider takes the same path, so a handler can add to the queue while it is being read;
 * `dispatching_` keeps that to one loop.
 */
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/core/WorldLimits.h"
#include "platform/reflect/FieldTraits.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PairEvent.h"
#include "platform/physics/Rigidbody.h"

namespace zirna {

using physics::PairEvent;

PhysicsWorld::PhysicsWorld(World& world) : world_(world), scene_(std::make_unique<physics::BulletScene>(world, *this)) {
  events_.reserve(64);
}

// Defined here because destroying the unique_ptr needs the full BulletScene type, which the header
// only declares.
PhysicsWorld::~PhysicsWorld() = default;

// --- registration from the components ----------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
  c.physics_ = this;
  scene_->addCollider(c);
}

void PhysicsWorld::removeCollider(Collider& c, bool notify) {
  // With `notify` the scene gets the queue to put exit events in, and dispatch() makes those calls
  // before this returns, unless a dispatch is already running. Without it no calls are made and
  // the collider's ignored pairs are dropped as well.
  scene_->removeCollider(c, notify ? &events_ : nullptr);
  if (!notify) {
    scene_->forgetIgnores(c.physicsId_);
    return;
  }
  dispatch();
}

void PhysicsWorld::colliderChanged(Collider& c) { scene_->colliderChanged(c); }

void PhysicsWorld::addBody(Rigidbody& rb) {
  rb.physics_ = this;
  scene_->addBody(rb);
}

void PhysicsWorld::removeBody(Rigidbody& rb, bool teardown) { scene_->removeBody(rb, teardown); }

void PhysicsWorld::bodyChanged(Rigidbody& rb, bool structural) { scene_->bodyChanged(rb, structural); }

// --- the frame -------------------------------------------------------------------------

void PhysicsWorld::fixedStep(float dt) {
  scene_->step(dt, events_);
  dispatch();
}

namespace {
// The scene's "physics" block: {"gravity": [x, y, z]}, every key optional.
bool readSettings(const nlohmann::ordered_json& settings, Vec3& gravity, std::string& err) {
  // Set first, so every early return, failures included, leaves the default in `gravity`.
  // sceneLoaded() relies on this when it logs an error and still applies the value.
  gravity = Vec3(0.0f, PhysicsWorld::kDefaultGravityY, 0.0f);
  if (!settings.is_object() || !settings.contains("physics")) return true;
  const auto& p = settings["physics"];
  if (!p.is_object()) {
    err = "/settings/physics: expected an object like {\"gravity\": [0, -9.81, 0]}";
    return false;
  }
  for (auto it = p.begin(); it != p.end(); ++it) {
    if (it.key() == "gravity") continue;
    err = "/settings/physics/" + it.key() + ": unknown key (expected gravity)";
    return false;
  }
  if (!p.contains("gravity")) return true;
  const auto& j = p["gravity"];
  bool ok = j.is_array() && j.size() == 3;
  Vec3 g;
  // `ok` guards the indexing: nothing is read unless `j` is an array of three, and the loop stops
  // at the first bad element. A NaN fails the <= test and is refused too.
  for (size_t i = 0; ok && i < 3; ++i)
    ok = readNumber(j[i], g[static_cast<int>(i)]) && std::fabs(g[static_cast<int>(i)]) <= limits::kGravity;
  if (!ok) {
    err = "/settings/physics/gravity: expected [x, y, z] (each within ±" + math::formatFloat(limits::kGravity) + ")";
    return false;
  }
  gravity = g;
  return true;
}
}  // namespace

bool PhysicsWorld::checkSettings(const nlohmann::ordered_json& settings, std::string& err) const {
  Vec3 g;
  return readSettings(settings, g, err);
}

void PhysicsWorld::sceneLoaded(const nlohmann::ordered_json& settings) {
  // A scene is checked before it loads; what else hands settings in learns
  // of a bad block here, and the default gravity holds.
  Vec3 g;
  std::string err;
  if (!readSettings(settings, g, err)) world_.logError("scene settings: " + err + "; keeping (0, -9.81, 0)");
  setGravity(g);
}

Vec3 PhysicsWorld::gravity() const { return scene_->gravity(); }
void PhysicsWorld::setGravity(const Vec3& g) { scene_->setGravity(g); }

// --- queries ---------------------------------------------------------------------------

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, bool hitTriggers) const {
  const float len = glm::length(direction);
  // The negated comparisons make NaN fail along with zero and negative values. An infinite
  // maxDistance is let through and becomes a range of 1e5.
  if (!(len > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(len) || std::isnan(maxDistance)) return false;
  // A ray "to infinity" still needs an end for the broadphase.
  // A hit right at the end of the range counts, rounding notwithstanding.
  const float range = std::isfinite(maxDistance) ? maxDistance * (1.0f + 1e-6f) + 1e-6f : 1.0e5f;
  // Dividing by the length makes the range and the reported distance world units however long
  // `direction` is: (0, 0, 5) with maxDistance 10 casts along (0, 0, 1) for about 10.00001.
  return scene_->raycast(origin, direction / len, range, layerMask, hitTriggers, hit);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask) const {
  RaycastHit hit;
  return raycast(origin, direction, maxDistance, hit, layerMask, true);
}

bool PhysicsWorld::aimPoint(const GameObject& obj, Vec3& out) const {
  auto first = [](const GameObject& o) -> const Collider* {
    for (const auto& c : o.components())
      if (auto* col = dynamic_cast<const Collider*>(c.get()); col && col->isActiveAndEnabled()) return col;
    return nullptr;
  };
  // Depth first with the object itself on top; `out` is written only when a collider is found.
  std::vector<const GameObject*> stack{&obj};
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    if (const Collider* c = first(*o)) {
      out = c->bounds().center();
      return true;
    }
    // Pushed in reverse so the first child is popped next: with children A and B, all of A's
    // subtree is searched before B.
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
  return false;
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  // A pair may be ignored before addCollider() has run for either side, so a missing link to this
  // world is filled in here.
  if (!a.physics_) a.physics_ = this;
  if (!b.physics_) b.physics_ = this;
  scene_->setIgnored(a, b, ignore);
}

bool PhysicsWorld::collisionIgnored(const Collider& a, const Collider& b) const {
  // An id of 0 counts as belonging to no ignored pair, so the scene is not asked.
  return a.physicsId_ != 0 && b.physicsId_ != 0 && scene_->ignored(a.physicsId_, b.physicsId_);
}

size_t PhysicsWorld::bodyCount() const { return scene_->bodyCount(); }
size_t PhysicsWorld::activeBodyCount() const { return scene_->activeBodyCount(); }
size_t PhysicsWorld::colliderCount() const { return scene_->colliderCount(); }
size_t PhysicsWorld::pairCount() const { return scene_->pairCount(); }

// --- calls -----------------------------------------------------------------------------

void PhysicsWorld::dispatch() {
  if (dispatching_) return;  // the running loop picks the new ones up
  dispatching_ = true;
  // The size is read again on each turn, so events queued by a handler are delivered in this same
  // loop. The event is copied because such a push can move the vector's storage while deliver()
  // still uses it.
  for (size_t i = 0; i < events_.size(); ++i) {
    const PairEvent e = events_[i];  // handlers may queue more
    deliver(e);
  }
  events_.clear();
  dispatching_ = false;
}

void PhysicsWorld::deliver(const PairEvent& e) {
  Collider* a = e.a.get();
  Collider* b = e.b.get();
  // If either collider is gone, neither side is called. A missing body is fine: it is reported as
  // null and gets no call of its own.
  if (!a || !b) return;
  Rigidbody* ra = e.bodyA.get();
  Rigidbody* rb = e.bodyB.get();
  callSide(*a, *b, ra, rb, e, false);
  callSide(*b, *a, rb, ra, e, true);
}

void PhysicsWorld::callSide(Collider& self, Collider& other, Rigidbody* selfBody, Rigidbody* otherBody,
                            const PairEvent& e, bool flip) {
  Contact c;
  c.collider = &other;
  c.gameObject = &other.gameObject();
  c.rigidbody = otherBody;
  c.thisCollider = &self;
  c.point = e.point;
  // The event is stored from a's view, so b gets it mirrored: normal (0, 1, 0) and relative (0,
  // -2, 0) become (0, -1, 0) and (0, 2, 0). On both sides the normal points towards the receiver
  // and the velocity is the other's minus its own.
  c.normal = flip ? -e.normal : e.normal;
  c.relativeVelocity = flip ? -e.relative : e.relative;
  GameObject& obj = self.gameObject();
  callObject(obj, e.kind, c, other);
  // A collider on a child object also reports to its body's object; the comparison keeps an object
  // that holds both from being called twice.
  if (selfBody && &selfBody->gameObject() != &obj) callObject(selfBody->gameObject(), e.kind, c, other);
}

void PhysicsWorld::callObject(GameObject& obj, int kind, const Contact& contact, Collider& other) {
  if (!obj.activeInHierarchy() || obj.destroyPending()) return;
  const bool trigger = kind == PairEvent::TriggerEnter || kind == PairEvent::TriggerExit;
  const Hook hook = trigger ? kHookTrigger : kHookContact;
  // Indexed by `kind`, so the order must follow PairEvent::Kind.
  static constexpr const char* kNames[] = {"onContactEnter", "onContactExit", "onTriggerEnter", "onTriggerExit"};
  // Handlers may add components: index, not iterators.
  for (size_t i = 0; i < obj.components().size(); ++i) {
    Component* comp = obj.components()[i].get();
    if (comp->destroyPending() || !comp->classInfo().has(hook)) continue;
    world_.guard(comp, kNames[kind], [&] {
      switch (kind) {
        case PairEvent::ContactEnter: comp->onContactEnter(contact); break;
        case PairEvent::ContactExit: comp->onContactExit(contact); break;
        case PairEvent::TriggerEnter: comp->onTriggerEnter(other); break;
        default: comp->onTriggerExit(other); break;
      }
    });
    if (!obj.activeInHierarchy()) return;  // a handler deactivated it
  }
}

}  // namespace zirna

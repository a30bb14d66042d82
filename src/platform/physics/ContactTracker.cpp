/*
 * Turns the contact points left by a physics step into enter and exit events. beforeStep runs
 * ahead of the step and drops stale trigger points; update runs after it, reduces the points to
 * one sorted entry per collider pair and merges that list with the previous one. Both lists must
 * stay in the order given by before, since the merge depends on it.
 */
#include "platform/physics/ContactTracker.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/physics/BodyProxy.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/Rigidbody.h"

namespace zirna::physics {

bool ContactTracker::before(const Pair& x, const Pair& y) {
  if (x.key != y.key) return x.key < y.key;
  // The trigger flag is part of a pair's identity: if a collider becomes a trigger while touching,
  // the solid pair ends and a trigger pair begins.
  return x.trigger < y.trigger;
}

// Reads through the proxy pointers, so both proxies must still be alive, even for an exit event.
PairEvent ContactTracker::event(const Pair& p, bool begin) {
  PairEvent e;
  if (p.trigger)
    e.kind = begin ? PairEvent::TriggerEnter : PairEvent::TriggerExit;
  else
    e.kind = begin ? PairEvent::ContactEnter : PairEvent::ContactExit;
  e.a = Ref<Collider>(p.a->collider);
  e.b = Ref<Collider>(p.b->collider);
  e.bodyA = Ref<Rigidbody>(p.a->body ? p.a->body->rb : nullptr);
  e.bodyB = Ref<Rigidbody>(p.b->body ? p.b->body->rb : nullptr);
  e.point = p.point;
  e.normal = p.normal;
  e.relative = p.relative;
  return e;
}

void ContactTracker::beforeStep(btDispatcher& dispatcher) {
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Solid contacts keep their cached points, which Bullet reuses from step to step to keep
    // resting bodies stable.
    if (o0->hasContactResponse() && o1->hasContactResponse()) continue;
    if (o0->isActive() || o1->isActive()) m->clearManifold();
  }
}

void ContactTracker::update(const BulletScene& scene, btDispatcher& dispatcher, std::vector<PairEvent>& out) {
  current_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      const float depth = pt.getDistance();
      // Distance is negative when the shapes overlap: -0.01 and a gap of 0.01 count as touching, a
      // gap of 0.03 does not.
      if (depth > kContactOffset) continue;
      ColliderProxy* c0 = scene.colliderOf(o0, pt.m_index0);
      ColliderProxy* c1 = scene.colliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || !scene.collidersMayMeet(*c0, *c1)) continue;
      // Ordering by id gives a pair the same key whichever way round the manifold holds it: ids 7
      // and 3 become a = 3, b = 7. The normal is flipped to match.
      const bool swap = c1->id < c0->id;
      Pair pr;
      pr.a = swap ? c1 : c0;
      pr.b = swap ? c0 : c1;
      pr.key = (static_cast<uint64_t>(pr.a->id) << 32) | pr.b->id;
      pr.trigger = pr.a->trigger || pr.b->trigger;
      pr.depth = depth;
      pr.point = toVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
      // The manifold's normal points from its second object towards its first.
      Vec3 n = toVec(pt.m_normalWorldOnB);
      pr.normal = swap ? -n : n;
      pr.relative = toVec(scene.velocityOf(*pr.b) - scene.velocityOf(*pr.a));
      current_.push_back(pr);
    }
  }
  // One entry per pair: the deepest point.
  std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) {
    if (before(x, y)) return true;
    if (before(y, x)) return false;
    // Smaller means deeper, so the deepest point comes first in its group and is the one
    // std::unique keeps.
    return x.depth < y.depth;
  });
  current_.erase(std::unique(current_.begin(), current_.end(),
                             [](const Pair& x, const Pair& y) { return !before(x, y) && !before(y, x); }),
                 current_.end());

  merged_.clear();
  begun_.clear();
  size_t i = 0, j = 0;
  // Walks both sorted lists together. With old pairs P, Q and current pairs Q, R, P ends, Q
  // carries over and R begins. A continuing pair takes its current entry, so a later exit reports
  // the last point and normal seen.
  while (i < pairs_.size() || j < current_.size()) {
    if (j == current_.size() || (i < pairs_.size() && before(pairs_[i], current_[j]))) {
      out.push_back(event(pairs_[i], false));  // ended
      ++i;
    } else if (i == pairs_.size() || before(current_[j], pairs_[i])) {
      begun_.push_back(event(current_[j], true));
      merged_.push_back(current_[j]);
      ++j;
    } else {
      merged_.push_back(current_[j]);
      ++i;
      ++j;
    }
  }
  // Begun pairs were held back so that all the ended ones from this update come before them.
  out.insert(out.end(), begun_.begin(), begun_.end());
  pairs_.swap(merged_);
}

// Pairs hold raw proxy pointers, so this must run before the proxy is destroyed. Compacting in
// place keeps the remaining pairs sorted for the next merge.
void ContactTracker::removeCollider(const ColliderProxy& p, std::vector<PairEvent>* out) {
  size_t w = 0;
  for (size_t r = 0; r < pairs_.size(); ++r) {
    if (pairs_[r].a == &p || pairs_[r].b == &p) {
      if (out) out->push_back(event(pairs_[r], false));
    } else {
      pairs_[w++] = pairs_[r];
    }
  }
  pairs_.resize(w);
}

}  // namespace zirna::physics

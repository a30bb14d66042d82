/*
 * Finds the nearest collider along a ray in three layers. cast() walks the broadphase trees with
 * an explicit stack, Closest turns each leaf into its colliders and keeps the best hit that passes
 * the filters, and intersect() runs the test that suits the collider's shape. `Closest::best` ties
 * them together: it starts as the maximum distance, shrinks with accepted hits, and limits both
 * the boxes still visited and the shape tests still to come.
 */
#include "platform/physics/RayCaster.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BodyProxy.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/RaycastHit.h"

namespace zirna::physics {

namespace {
constexpr float kParallel = 1e-12f;

// Slab test of a ray from outside an axis-aligned box centred on the origin.
bool rayBox(const Vec3& o, const Vec3& d, const Vec3& h, float maxT, float& t, Vec3& n) {
  // Strict comparisons: an origin exactly on a face is not inside and goes on to the surface case
  // below.
  if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) return false;  // starts inside
  // The ray is inside the box where its intervals for the three axes overlap. With half extent 1,
  // origin (3, 0, 0) and direction (-1, 0, 0), x gives 2 to 4, so the hit is at 2 on axis 0 with
  // normal (1, 0, 0).
  float tEnter = 0.0f, tExit = maxT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < kParallel) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tEnter) {
      tEnter = t0;
      axis = i;
    }
    if (t1 < tExit) tExit = t1;
    if (tEnter > tExit) return false;
  }
  if (axis < 0) {
    // On the surface already: the face the origin lies on.
    float best = -1.0f;
    // No slab was entered after t = 0, so the face is the axis on which the origin lies furthest
    // out. A ray that runs along that face or away from it is no hit.
    for (int i = 0; i < 3; ++i) {
      float g = std::fabs(o[i]) - h[i];
      if (axis < 0 || g > best) {
        best = g;
        axis = i;
      }
    }
    if (d[axis] * o[axis] >= 0.0f) return false;  // leaving it
  }
  t = tEnter;
  n = Vec3(0.0f);
  n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  return true;
}

// A ray from outside a sphere at `c`; tMin rejects hits behind.
bool raySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float maxT, float& t) {
  Vec3 m = o - c;
  float b = glm::dot(m, d);
  // `q` is above 0 outside the sphere, and `b` above 0 means heading away from the centre. From 5
  // units off, aimed at a sphere of radius 1: b = -5, q = 24, disc = 1, hit at 5 - 1 = 4.
  float q = glm::dot(m, m) - r * r;
  if (q > 0.0f && b > 0.0f) return false;
  float disc = b * b - q;
  if (disc < 0.0f) return false;
  float hitT = -b - std::sqrt(disc);
  // Rounding can put a hit at the surface slightly behind the origin. An origin inside also ends
  // up at 0 here, so callers must rule that out beforehand.
  if (hitT < 0.0f) hitT = 0.0f;
  if (hitT > maxT) return false;
  t = hitT;
  return true;
}

bool rayCapsule(const Vec3& o, const Vec3& d, int axis, float hs, float r, float maxT, float& t, Vec3& n) {
  // Inside: closer to the core segment than the radius.
  Vec3 core(0.0f);
  // The nearest point of the core segment to the origin, found by clamping along the axis.
  core[axis] = std::clamp(o[axis], -hs, hs);
  if (glm::dot(o - core, o - core) < r * r) return false;
  bool found = false;
  float best = maxT;
  // The side: a cylinder about the axis.
  Vec3 op = o, dp = d;
  // Dropping the axis component leaves a circle test in the plane across it. `dp` is then usually
  // shorter than 1, hence the division by `a`; a ray parallel to the axis has no side hit and is
  // left to the caps.
  op[axis] = 0.0f;
  dp[axis] = 0.0f;
  float a = glm::dot(dp, dp);
  if (a > kParallel) {
    float b = glm::dot(op, dp);
    float c = glm::dot(op, op) - r * r;
    float disc = b * b - a * c;
    if (disc >= 0.0f) {
      float tc = (-b - std::sqrt(disc)) / a;
      if (tc >= 0.0f && tc <= best) {
        float along = o[axis] + tc * d[axis];
        // The cylinder is endless, so a side hit counts only between the cap centres.
        if (along >= -hs && along <= hs) {
          best = tc;
          found = true;
          n = op + dp * tc;
          n /= r;
        }
      }
    }
  }
  // The caps.
  for (int s = -1; s <= 1; s += 2) {
    Vec3 c(0.0f);
    c[axis] = hs * static_cast<float>(s);
    float tc;
    // Passing `best` as the limit means a cap can only replace a side hit that is no nearer. Only
    // the outer half of each sphere counts, since the inner half lies within the cylinder.
    if (raySphere(o, d, c, r, best, tc)) {
      Vec3 p = o + d * tc;
      if ((s > 0 && p[axis] >= hs) || (s < 0 && p[axis] <= -hs)) {
        best = tc;
        found = true;
        n = (p - c) / r;
      }
    }
  }
  if (found) t = best;
  return found;
}

// Clips a ray from outside against the hull's face planes.
bool rayHull(const Vec3& o, const Vec3& d, const std::vector<Vec4>& planes, float maxT, float& t, Vec3& n) {
  bool inside = true;
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), o) + p.w > 0.0f) {
      inside = false;
      break;
    }
  if (inside) return false;
  // Planes the ray faces (den < 0) push the entry later, the others pull the exit earlier, and a
  // miss shows as entry past exit. For the plane (1, 0, 0, -1), origin (3, 0, 0) and direction
  // (-1, 0, 0): dist = 2, den = -1, entry at 2.
  float tEnter = 0.0f, tExit = maxT;
  const Vec4* enter = nullptr;
  for (const Vec4& p : planes) {
    Vec3 pn(p);
    float dist = glm::dot(pn, o) + p.w;
    float den = glm::dot(pn, d);
    if (std::fabs(den) < kParallel) {
      if (dist > 0.0f) return false;
      continue;
    }
    float tp = -dist / den;
    if (den < 0.0f) {
      // With >= an origin lying on a face, where tp is 0, still records that face as the one
      // entered.
      if (tp >= tEnter) {
        tEnter = tp;
        enter = &p;
      }
    } else if (tp < tExit) {
      tExit = tp;
    }
    if (tEnter > tExit) return false;
  }
  if (!enter) return false;
  t = tEnter;
  n = Vec3(*enter);
  return true;
}

// Entry and exit distances of the ray through a tree node's box.
inline bool throughBox(const btDbvtVolume& v, const Vec3& o, const Vec3& inv, float maxT, float& tNear) {
  const btVector3& mn = v.Mins();
  const btVector3& mx = v.Maxs();
  float t0 = 0.0f, t1 = maxT;
  for (int i = 0; i < 3; ++i) {
    float a = (mn[i] - o[i]) * inv[i];
    float b = (mx[i] - o[i]) * inv[i];
    if (a > b) std::swap(a, b);
    t0 = a > t0 ? a : t0;
    t1 = b < t1 ? b : t1;
  }
  tNear = t0;
  return t0 <= t1;
}

// The running state of one cast: the ray, the filters and the nearest accepted hit.
struct Closest {
  Vec3 origin, dir;
  float best;
  uint32_t mask;
  bool triggers;
  const ColliderProxy* hit = nullptr;
  Vec3 normal{0.0f};

  void leaf(const btCollisionObject& obj) {
    if (obj.getUserIndex() == kTagCollider) {
      test(*static_cast<const ColliderProxy*>(obj.getUserPointer()), obj, obj.getWorldTransform());
    } else if (obj.getUserIndex() == kTagBody) {
      const auto* body = static_cast<const BodyProxy*>(obj.getUserPointer());
      // A body's leaf stands for all of its colliders, each placed by the body's pose times its
      // own local one.
      for (const ColliderProxy* c : body->children) test(*c, obj, obj.getWorldTransform() * c->childLocal);
    }
  }

  void test(const ColliderProxy& p, const btCollisionObject& obj, const btTransform& pose) {
    if (p.trigger && !triggers) return;
    float t;
    Vec3 n;
    // The first hit may lie exactly at the range's end; later ones must be strictly nearer, so a
    // tie keeps the earlier one.
    if (!RayCaster::intersect(p, obj, pose, origin, dir, best, t, n) || (hit != nullptr && t >= best)) return;
    const int layer = p.collider->gameObject().layer();
    // The range check comes before the shift, which is undefined for layers outside 0 to 31. A
    // masked-out collider returns before `best` changes, so it cannot hide what is behind it.
    if (layer < 0 || layer > 31 || (mask & (1u << layer)) == 0) return;
    best = t;
    hit = &p;
    normal = n;
  }
};
}  // namespace

bool RayCaster::intersect(const ColliderProxy& p, const btCollisionObject& obj, const btTransform& pose,
                          const Vec3& origin, const Vec3& direction, float maxT, float& t, Vec3& normal) {
  const RayShape& s = p.ray;
  if (s.kind == RayShape::Kind::Generic) {
    const btVector3 from = toBt(origin), to = toBt(origin + direction * maxT);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    btCollisionObjectWrapper wrap(nullptr, p.shape.get(), &obj, pose, -1, -1);
    btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingleInternal(fromT, toT, &wrap, cb);
    if (!cb.hasHit()) return false;
    // The library reports a fraction of the segment from `from` to `to`; its length is maxT
    // because the direction is a unit vector.
    t = cb.m_closestHitFraction * maxT;
    normal = toVec(cb.m_hitNormalWorld.normalized());
    return true;
  }
  const btMatrix3x3& basis = pose.getBasis();
  // The pose only rotates and moves, so lengths are kept and the `t` found in the local frame is
  // also the world distance. The normal is rotated back at the end.
  const Vec3 o = toVec(pose.invXform(toBt(origin)));
  const Vec3 d = toVec(basis.transpose() * toBt(direction));
  Vec3 n;
  bool ok = false;
  switch (s.kind) {
    case RayShape::Kind::Box:
      ok = rayBox(o, d, s.half, maxT, t, n);
      break;
    case RayShape::Kind::Sphere:
      // raySphere() would report an origin inside as a hit at 0; the other shape tests check for
      // this themselves.
      if (glm::dot(o, o) < s.radius * s.radius) return false;
      ok = raySphere(o, d, Vec3(0.0f), s.radius, maxT, t);
      if (ok) n = (o + d * t) / s.radius;
      break;
    case RayShape::Kind::Capsule:
      ok = rayCapsule(o, d, s.axis, s.halfSegment, s.radius, maxT, t, n);
      break;
    case RayShape::Kind::Hull:
      ok = rayHull(o, d, s.planes, maxT, t, n);
      break;
    default:
      return false;
  }
  if (!ok) return false;
  normal = toVec(basis * toBt(n));
  return true;
}

bool RayCaster::cast(const btDbvtBroadphase& broadphase, std::vector<Entry>& stack, const Vec3& origin,
                     const Vec3& direction, float maxDistance, uint32_t layerMask, bool hitTriggers, RaycastHit& hit) {
  Closest c;
  c.origin = origin;
  c.dir = direction;
  c.best = maxDistance;
  c.mask = layerMask;
  c.triggers = hitTriggers;
  Vec3 inv;
  // A zero component gets a huge inverse instead of infinity, which avoids 0 * infinity = NaN. An
  // origin between the two planes then gets a huge interval on both sides of 0; one outside them
  // gets an interval far off the ray.
  for (int i = 0; i < 3; ++i) inv[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];

  // `best` carries over, so a hit in the first tree prunes the second.
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    float t;
    if (!throughBox(tree.m_root->volume, origin, inv, c.best, t)) continue;
    stack.clear();
    stack.push_back({tree.m_root, t});
    while (!stack.empty()) {
      const Entry e = stack.back();
      stack.pop_back();
      if (e.tNear > c.best) continue;  // a closer hit was found meanwhile
      const btDbvtNode* n = e.node;
      if (n->isleaf()) {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
        c.leaf(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
        continue;
      }
      float t0, t1;
      const bool h0 = throughBox(n->childs[0]->volume, origin, inv, c.best, t0);
      const bool h1 = throughBox(n->childs[1]->volume, origin, inv, c.best, t1);
      // The nearer child on top, so it is walked first.
      if (h0 && h1) {
        if (t0 <= t1) {
          stack.push_back({n->childs[1], t1});
          stack.push_back({n->childs[0], t0});
        } else {
          stack.push_back({n->childs[0], t0});
          stack.push_back({n->childs[1], t1});
        }
      } else if (h0) {
        stack.push_back({n->childs[0], t0});
      } else if (h1) {
        stack.push_back({n->childs[1], t1});
      }
    }
  }
  if (!c.hit) return false;
  const ColliderProxy& p = *c.hit;
  hit.collider = p.collider;
  hit.gameObject = &p.collider->gameObject();
  hit.rigidbody = p.body ? p.body->rb : nullptr;
  hit.distance = c.best;
  hit.point = origin + direction * c.best;
  hit.normal = c.normal;
  return true;
}

}  // namespace zirna::physics

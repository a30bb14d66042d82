/*
 * Answers floor, path and ray questions against one Detour mesh. World points are lifted by bias_
 * on the way in, and toWorld takes the bias off results on the way out; nearestFloor and
 * straightLength hand back mesh-space values. findPath and raycast first snap their points through
 * nearestFloor, which remembers its last answer until reset() or forget(). The queries share the
 * fixed buffers in Scratch, so each call may overwrite what an earlier one left there and two
 * calls must not overlap.
 */
#include "platform/nav/NavQueries.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>

#include "platform/nav/NavSettings.h"

namespace zirna {

using nav::fp;
using nav::kInf;
using nav::kMaxPath;
using nav::kMaxStraight;
using nav::vec;

namespace {
constexpr int kQueryNodes = 4096;  // search nodes for planning
constexpr int kFloorPolys = 64;    // polygons looked at under a point
}  // namespace

// The filter keeps Detour's defaults, under which a polygon with no flag set cannot be entered.
struct NavQueries::Scratch {
  dtQueryFilter filter;
  dtPolyRef path[kMaxPath];
  dtPolyRef polys[kFloorPolys];
  float straight[kMaxStraight * 3];
  unsigned char straightFlags[kMaxStraight];
  dtPolyRef straightRefs[kMaxStraight];
};

NavQueries::NavQueries(const NavSettings& settings) : settings_(settings), s_(std::make_unique<Scratch>()) {}

NavQueries::~NavQueries() { dtFreeNavMeshQuery(query_); }

const dtQueryFilter& NavQueries::filter() const { return s_->filter; }

// Drops the old search and the remembered floor before taking the new mesh. The mesh stays the
// caller's to free, also when this returns false. With a null mesh query_ stays null, which makes
// the lookups give up early.
bool NavQueries::reset(dtNavMesh* mesh, float bias) {
  dtFreeNavMeshQuery(query_);
  query_ = nullptr;
  bias_ = bias;
  lastValid_ = false;
  if (!mesh) return true;
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(mesh, kQueryNodes))) {
    dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    return false;
  }
  return true;
}

// On success `out` is in mesh space, still lifted by the bias. A miss is remembered like a hit,
// but only for exactly the same point and reach.
bool NavQueries::nearestFloor(const Vec3& p, float reach, uint64_t& ref, Vec3& out) {
  Scratch& s = *s_;
  if (!query_) return false;
  if (lastValid_ && lastReach_ == reach && lastPoint_ == p) {
    ref = lastRef_;
    out = lastOut_;
    return lastFound_;
  }
  const Vec3 q = p + Vec3(0.0f, bias_, 0.0f);
  dtPolyRef best = 0;
  float bestScore = kInf;
  // First the floor the point stands on: the highest one under it, down to
  // an agent's height below (a character's position may be at its middle).
  const float h = settings_.agentHeight, climb = settings_.agentClimb;
  // With height 2 and climb 0.4 the box runs from 2.4 below q to 0.4 above it.
  const float side = std::max(1.0f, settings_.agentRadius * 2.0f);
  const Vec3 center = q - Vec3(0.0f, h * 0.5f, 0.0f), ext(side, h * 0.5f + climb, side);
  int n = 0;
  query_->queryPolygons(fp(center), fp(ext), &s.filter, s.polys, &n, kFloorPolys);
  for (int i = 0; i < n; ++i) {
    float c[3];
    bool over = false;
    // `over` is true only when q lies straight above or below the polygon; the box also catches
    // neighbours that are merely close.
    if (dtStatusFailed(query_->closestPointOnPoly(s.polys[i], fp(q), c, &over)) || !over) continue;
    const float below = q.y - c[1];
    // `below` is negative for floor above the point, which is accepted up to one climb. The
    // smallest value wins: with climb 0.4, floor 0.3 above (-0.3) beats floor 1.2 below.
    if (below < -climb || below >= bestScore) continue;
    bestScore = below;
    best = s.polys[i];
    out = vec(c);
  }
  // Else the nearest floor in any direction, close first, then further out.
  const float reaches[] = {std::min(reach, 3.0f), reach};
  for (float r : reaches) {
    if (best) break;
    const Vec3 e(r, r, r);
    float c[3];
    // The search can succeed without finding a polygon, so `best` is tested as well.
    if (dtStatusSucceed(query_->findNearestPoly(fp(q), fp(e), &s.filter, &best, c)) && best) out = vec(c);
  }
  lastValid_ = true;
  lastPoint_ = p;
  lastReach_ = reach;
  lastFound_ = best != 0;
  lastRef_ = best;
  lastOut_ = out;
  ref = best;
  return best != 0;
}

// Needs a live query_. When the corner limit cuts the path short, `ended` is false and the length
// covers only the corners returned; with no corners it is 0 and `last` is the corridor's position.
float NavQueries::straightLength(const dtPathCorridor& c, int maxCorners, int& corners, bool& ended, Vec3& last) {
  Scratch& s = *s_;
  int n = 0;
  query_->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), s.straight, s.straightFlags, s.straightRefs,
                           &n, maxCorners, 0);
  Vec3 prev = vec(c.getPos());
  float len = 0.0f;
  for (int i = 0; i < n; ++i) {
    const Vec3 p = vec(&s.straight[i * 3]);
    len += glm::length(p - prev);
    prev = p;
  }
  corners = n;
  ended = n > 0 && (s.straightFlags[n - 1] & DT_STRAIGHTPATH_END) != 0;
  last = prev;
  return len;
}

bool NavQueries::samplePosition(const Vec3& near, float maxDist, Vec3& out) {
  Scratch& s = *s_;
  // Written as a negation so that NaN is refused along with negative distances.
  if (!query_ || !(maxDist >= 0.0f)) return false;
  const Vec3 e(maxDist, maxDist, maxDist);
  dtPolyRef ref = 0;
  float c[3];
  const Vec3 q = near + Vec3(0.0f, bias_, 0.0f);
  if (dtStatusFailed(query_->findNearestPoly(fp(q), fp(e), &s.filter, &ref, c)) || !ref) return false;
  // The search box reaches further at its corners than maxDist: with 1 it can find a point about
  // 1.73 away, which this turns down.
  if (glm::length(vec(c) - q) > maxDist) return false;
  out = toWorld(vec(c));
  return true;
}

// `out` is emptied first, so each false return leaves no corners and the status Invalid.
bool NavQueries::findPath(const Vec3& from, const Vec3& to, NavPath& out) {
  Scratch& s = *s_;
  out.corners.clear();
  out.status = NavPathStatus::Invalid;
  uint64_t startRef = 0, endRef = 0;
  Vec3 start, end;
  if (!nearestFloor(from, nav::kPlaceReach, startRef, start)) return false;
  if (!nearestFloor(to, nav::kDestinationReach, endRef, end)) return false;
  int n = 0;
  dtStatus st = query_->findPath(static_cast<dtPolyRef>(startRef), static_cast<dtPolyRef>(endRef), fp(start), fp(end), &s.filter,
                                 s.path, &n, kMaxPath);
  if (dtStatusFailed(st) || n == 0) return false;
  // Detour still returns a path when the goal cannot be reached, ending at the polygon nearest to
  // it, so the last polygon tells the two cases apart.
  const bool partial = s.path[n - 1] != static_cast<dtPolyRef>(endRef);
  if (partial) {
    float c[3];
    // Moves the goal onto the last polygon reached, so that the final corner lies on floor the
    // path really gets to.
    if (dtStatusSucceed(query_->closestPointOnPoly(s.path[n - 1], fp(end), c, nullptr))) end = vec(c);
  }
  int m = 0;
  query_->findStraightPath(fp(start), fp(end), s.path, n, s.straight, s.straightFlags, s.straightRefs, &m, kMaxStraight, 0);
  out.corners.reserve(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) out.corners.push_back(toWorld(vec(&s.straight[i * 3])));
  out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return true;
}

// With no floor near `from`, or when the search fails, the ray counts as blocked at once: the hit
// is `from` itself at distance 0.
bool NavQueries::raycast(const Vec3& from, const Vec3& to, NavHit& hit) {
  Scratch& s = *s_;
  hit = NavHit{from, Vec3(0.0f), 0.0f};
  uint64_t ref = 0;
  Vec3 start;
  if (!nearestFloor(from, nav::kPlaceReach, ref, start)) return true;
  float t = 0.0f, normal[3] = {0, 0, 0};
  int n = 0;
  const Vec3 end = to + Vec3(0.0f, bias_, 0.0f);
  if (dtStatusFailed(
          query_->raycast(static_cast<dtPolyRef>(ref), fp(start), fp(end), &s.filter, &t, normal, s.path, &n, kMaxPath)))
    return true;
  // Detour sets t to a huge value when the ray reaches its end. From x 0 to x 10, t 0.3 stops at
  // 3; a clear ray is clamped to 1 and ends at 10.
  const bool blocked = t <= 1.0f;
  Vec3 p = start + (end - start) * std::min(t, 1.0f);
  // The walk ignores height, so the point on the straight line may float above or sink below the
  // floor; the last polygon crossed gives the true height.
  if (n > 0) {
    float h = p.y;
    if (dtStatusSucceed(query_->getPolyHeight(s.path[n - 1], fp(p), &h))) p.y = h;
  }
  hit.position = toWorld(p);
  hit.normal = blocked ? vec(normal) : Vec3(0.0f);
  hit.distance = glm::length(p - start);
  return blocked;
}

}  // namespace zirna

#include "platform/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <string>

#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavDetour.h"
#include "platform/nav/NavQueries.h"
#include "platform/nav/NavWorld.h"

namespace zirna {

using nav::finiteOr;
using nav::fp;
using nav::kInf;
using nav::kMaxPath;
using nav::kMaxStraight;
using nav::kThere;
using nav::vec;

namespace {

constexpr int kFirstCorners = 4;      // corners looked at first to tell whether a path is short
constexpr int kSlideVisited = 16;     // polygons a path's end may slide over in one go
constexpr float kReplanDrift = 1.0f;  // a path whose end slid this far is planned again in full
constexpr int kReplansPerFrame = 4;   // such replans per frame, taking turns
constexpr float kPartialRetry = 1.0f;  // seconds before a partial path near its end is tried again
// An agent that stands at its destination walks again only once the path's
// end is this much beyond its stopping distance (a fraction of its radius).
constexpr float kStandSlack = 0.5f;
// Agents this close (beyond their radii) touch, for holding one another.
constexpr float kTouch = 0.1f;

}  // namespace

struct NavCrowd::State {
  dtCrowd* crowd = nullptr;
  int capacity = 0;
  float maxRadius = 0.0f;
  dtPolyRef path[kMaxPath];
  // The last slide of a path's end over the floor: a crowd chasing one
  // target slides every path's end the same way each frame.
  bool slideValid = false;
  bool slideOk = false;
  dtPolyRef slideRef = 0;
  Vec3 slideFrom{0.0f}, slideTo{0.0f};
  float slideResult[3] = {0, 0, 0};
  dtPolyRef slideVisited[kSlideVisited];
  int slideCount = 0;
  dtPolyRef merged[kMaxPath + 1];

  ~State() { dtFreeCrowd(crowd); }
};

NavCrowd::NavCrowd(World& world, NavWorld& nav, NavQueries& queries)
    : world_(world), nav_(nav), queries_(queries), st_(std::make_unique<State>()) {}

NavCrowd::~NavCrowd() = default;

int NavCrowd::capacity() const { return st_->crowd ? st_->capacity : 0; }

int NavCrowd::agentsInUse() const {
  if (!st_->crowd) return 0;
  int n = 0;
  for (int i = 0; i < st_->crowd->getAgentCount(); ++i) n += st_->crowd->getAgent(i)->active ? 1 : 0;
  return n;
}

// --- the mesh ----------------------------------------------------------------------

void NavCrowd::leaveMesh() {
  State& s = *st_;
  for (NavAgent* a : agents_) a->setSlot(-1);
  dtFreeCrowd(s.crowd);
  s.crowd = nullptr;
  s.capacity = 0;
  s.slideValid = false;
}

void NavCrowd::start(int capacity, float maxRadius) {
  for (NavAgent* a : agents_) maxRadius = std::max(maxRadius, finiteOr(a->radius, 0.0f));
  make(std::max(capacity, static_cast<int>(agents_.size())), maxRadius);
}

void NavCrowd::putBack() {
  // Everyone back on the (new) floor, their destinations planned again.
  for (NavAgent* a : agents_) {
    const bool had = a->hasPath() || a->destinationWaiting();
    const Vec3 dest = a->destination();
    a->dropPath();
    const Vec3 at = a->transform().position() - Vec3(0.0f, finiteOr(a->baseOffset, 0.0f), 0.0f);
    if (!place(*a, at, false)) {
      logOffMesh(*a, at);
      continue;
    }
    if (had) destination(*a, dest);
  }
}

void NavCrowd::floorChanged() {
  State& s = *st_;
  s.slideValid = false;
  for (NavAgent* a : agents_)
    if (s.crowd && a->crowdSlot() >= 0 && a->hasPath() && a->partial()) planPath(*a, a->requestRef(), a->requestPos());
}

bool NavCrowd::make(int capacity, float maxRadius) {
  State& s = *st_;
  struct Saved {
    NavAgent* a;
    Vec3 pos, vel;
  };
  std::vector<Saved> saved;
  if (s.crowd) {
    for (NavAgent* a : agents_) {
      if (a->crowdSlot() < 0) continue;
      const dtCrowdAgent* ag = s.crowd->getAgent(a->crowdSlot());
      saved.push_back({a, vec(ag->npos), vec(ag->vel)});
      a->setSlot(-1);
    }
  }
  dtFreeCrowd(s.crowd);
  s.crowd = dtAllocCrowd();
  s.capacity = 0;
  if (!s.crowd || !s.crowd->init(capacity, maxRadius, &nav_.mesh())) {
    dtFreeCrowd(s.crowd);
    s.crowd = nullptr;
    world_.logError("navigation crowd of " + std::to_string(capacity) + " agents could not be made (out of memory)");
    return false;
  }
  s.capacity = capacity;
  s.maxRadius = maxRadius;
  // Avoidance qualities low, medium, good, high: rings of sampled velocities.
  static const unsigned char kDivs[] = {5, 5, 7, 7}, kRings[] = {2, 2, 2, 3}, kDepth[] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p = *s.crowd->getObstacleAvoidanceParams(i);
    p.velBias = 0.5f;
    p.adaptiveDivs = kDivs[i];
    p.adaptiveRings = kRings[i];
    p.adaptiveDepth = kDepth[i];
    s.crowd->setObstacleAvoidanceParams(i, &p);
  }
  for (const Saved& sv : saved) {
    NavAgent& a = *sv.a;
    dtCrowdAgentParams params{};
    params.radius = std::clamp(finiteOr(a.radius, 0.5f), 0.05f, maxRadius);
    params.height = std::max(0.1f, finiteOr(a.height, 2.0f));
    params.userData = &a;
    int idx = s.crowd->addAgent(fp(sv.pos), &params);
    if (idx < 0) continue;
    a.setSlot(idx);
    dtVcopy(s.crowd->getEditableAgent(idx)->vel, fp(sv.vel));
    if (a.hasPath()) {
      a.unplan();
      destination(a, a.destination());
    }
  }
  return true;
}

// --- agents ----------------------------------------------------------------------

void NavCrowd::logOffMesh(NavAgent& a, const Vec3& at) {
  world_.componentError(a, "no navigation mesh near (" + math::formatFloat(at.x) + ", " + math::formatFloat(at.y) + ", " +
                               math::formatFloat(at.z) + ")");
}

void NavCrowd::add(NavAgent& a) {
  if (a.listIndex() >= 0) return;
  a.setListIndex(static_cast<int>(agents_.size()));
  agents_.push_back(&a);
  a.setSlot(-1);
  a.dropPath();
  a.forgetRemaining();
  if (nav_.pending() || !nav_.hasNavMesh()) {
    // Placed when the mesh is built; a world that never builds one says so then.
    a.trackTransform();
    return;
  }
  const Vec3 at = a.transform().position() - Vec3(0.0f, finiteOr(a.baseOffset, 0.0f), 0.0f);
  if (!place(a, at, false)) logOffMesh(a, at);
}

void NavCrowd::remove(NavAgent& a) {
  if (a.listIndex() < 0) return;
  if (a.crowdSlot() >= 0 && st_->crowd) st_->crowd->removeAgent(a.crowdSlot());
  a.setSlot(-1);
  const size_t i = static_cast<size_t>(a.listIndex());
  agents_[i] = agents_.back();
  agents_[i]->setListIndex(static_cast<int>(i));
  agents_.pop_back();
  a.setListIndex(-1);
  a.dropPath();
}

bool NavCrowd::place(NavAgent& a, const Vec3& floorPos, bool keepPath) {
  State& s = *st_;
  if (!s.crowd) return false;
  uint64_t ref = 0;
  Vec3 at;
  if (!queries_.nearestFloor(floorPos, nav::kPlaceReach, ref, at)) return false;
  const float radius = std::max(0.05f, finiteOr(a.radius, 0.5f));
  if (radius > s.maxRadius && !make(s.capacity, radius)) return false;
  dtCrowdAgentParams params{};
  params.radius = radius;
  params.height = std::max(0.1f, finiteOr(a.height, 2.0f));
  params.userData = &a;
  int idx = s.crowd->addAgent(fp(at), &params);
  if (idx < 0) {
    if (!make(s.capacity * 2, s.maxRadius)) return false;
    idx = s.crowd->addAgent(fp(at), &params);
    if (idx < 0) return false;
  }
  a.setSlot(idx);
  settle(a, at, keepPath);
  return true;
}

bool NavCrowd::warp(NavAgent& a, const Vec3& position, bool keepPath) {
  nav_.ensureBuilt();
  State& s = *st_;
  if (!s.crowd || a.listIndex() < 0) return false;
  if (a.crowdSlot() < 0) return place(a, position, keepPath);
  uint64_t ref = 0;
  Vec3 at;
  if (!queries_.nearestFloor(position, nav::kPlaceReach, ref, at)) return false;
  dtCrowdAgent* ag = s.crowd->getEditableAgent(a.crowdSlot());
  ag->corridor.reset(static_cast<dtPolyRef>(ref), fp(at));
  ag->boundary.reset();
  ag->partial = false;
  ag->topologyOptTime = 0.0f;
  ag->targetReplanTime = 0.0f;
  ag->nneis = 0;
  ag->ncorners = 0;
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->disp, 0, 0, 0);
  dtVcopy(ag->npos, fp(at));
  ag->desiredSpeed = 0.0f;
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  ag->targetState = DT_CROWDAGENT_TARGET_NONE;
  ag->targetRef = 0;
  settle(a, at, keepPath);
  return true;
}

// After placing or warping: the transform stands on the floor point, and the
// path is planned again from there (or dropped).
void NavCrowd::settle(NavAgent& a, const Vec3& at, bool keepPath) {
  a.standAt(queries_.toWorld(at));
  if (keepPath && a.hasPath()) {
    a.unplan();
    destination(a, a.destination());
  } else {
    a.dropPlan();
  }
}

bool NavCrowd::destination(NavAgent& a, const Vec3& target) {
  nav_.ensureBuilt();
  State& s = *st_;
  if (a.listIndex() < 0) return false;
  if (nav_.pending()) {
    a.waitForMesh(target);
    return true;
  }
  if (a.crowdSlot() < 0 || !s.crowd) return false;
  uint64_t ref = 0;
  Vec3 pos;
  if (!queries_.nearestFloor(target, nav::kDestinationReach, ref, pos)) return false;
  a.aimAt(target);
  dtCrowdAgent* ag = s.crowd->getEditableAgent(a.crowdSlot());
  if (a.hasPath() && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    if (!a.partial()) {
      if (ref == a.requestRef() && pos == a.requestPos()) return true;
      // The target moved a little (a chase): slide the end of the path after it.
      if (slidePathEnd(a, ref, pos)) {
        a.slid(ref, pos);
        return true;
      }
    } else if (ref == a.requestRef()) {
      // Still out of reach the same way: keep walking to the nearest point.
      a.keepAiming(pos);
      return true;
    }
  }
  return planPath(a, ref, pos);
}

bool NavCrowd::slidePathEnd(NavAgent& a, uint64_t targetRef, const Vec3& targetPos) {
  State& s = *st_;
  dtCrowdAgent* ag = s.crowd->getEditableAgent(a.crowdSlot());
  dtPathCorridor& c = ag->corridor;
  const dtPolyRef last = c.getLastPoly();
  const Vec3 from = vec(c.getTarget());
  if (!(s.slideValid && s.slideRef == last && s.slideFrom == from && s.slideTo == targetPos)) {
    s.slideCount = 0;
    s.slideOk = dtStatusSucceed(queries_.query().moveAlongSurface(last, fp(from), fp(targetPos), &queries_.filter(), s.slideResult,
                                                                  s.slideVisited, &s.slideCount, kSlideVisited));
    s.slideValid = true;
    s.slideRef = last;
    s.slideFrom = from;
    s.slideTo = targetPos;
  }
  // Only a slide that gets all the way there will do.
  if (!s.slideOk || s.slideCount == 0 || s.slideVisited[s.slideCount - 1] != static_cast<dtPolyRef>(targetRef) ||
      dtVdist2DSqr(s.slideResult, fp(targetPos)) > 1e-6f)
    return false;
  int n = std::min(c.getPathCount(), kMaxPath);
  std::copy(c.getPath(), c.getPath() + n, s.merged);
  n = dtMergeCorridorEndMoved(s.merged, n, kMaxPath, s.slideVisited, s.slideCount);
  c.setCorridor(fp(targetPos), s.merged, n);
  ag->targetRef = static_cast<dtPolyRef>(targetRef);
  dtVcopy(ag->targetPos, fp(targetPos));
  a.forgetRemaining();
  return true;
}

bool NavCrowd::planPath(NavAgent& a, uint64_t targetRef, const Vec3& targetPos) {
  State& s = *st_;
  dtNavMeshQuery& query = queries_.query();
  dtCrowdAgent* ag = s.crowd->getEditableAgent(a.crowdSlot());
  const dtPolyRef start = ag->corridor.getFirstPoly();
  const dtPolyRef goal = static_cast<dtPolyRef>(targetRef);
  if (!start) return false;
  int n = 0;
  dtStatus st = query.findPath(start, goal, ag->npos, fp(targetPos), &queries_.filter(), s.path, &n, kMaxPath);
  if (dtStatusFailed(st) || n == 0) return false;
  Vec3 end = targetPos;
  const bool partial = s.path[n - 1] != goal;
  if (partial) {
    float c[3];
    if (dtStatusSucceed(query.closestPointOnPoly(s.path[n - 1], fp(targetPos), c, nullptr))) end = vec(c);
  }
  ag->corridor.setCorridor(fp(end), s.path, n);
  ag->boundary.reset();
  ag->partial = partial;
  // The crowd is told the path's own end, so it never replans on its own.
  ag->targetRef = s.path[n - 1];
  dtVcopy(ag->targetPos, fp(end));
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  ag->targetPathqRef = DT_PATHQ_INVALID;
  ag->targetReplan = false;
  ag->targetReplanTime = 0.0f;
  a.planned(partial, targetRef, targetPos, end);
  return true;
}

void NavCrowd::clearPath(NavAgent& a) {
  a.dropPath();
  a.sitOut();
  a.forgetRemaining();
  if (a.crowdSlot() >= 0 && st_->crowd) st_->crowd->resetMoveTarget(a.crowdSlot());
}

// --- how far, and whether there ----------------------------------------------------

float NavCrowd::straightLength(int slot, int maxCorners, int& corners, bool& ended, Vec3& last) {
  return queries_.straightLength(st_->crowd->getAgent(slot)->corridor, maxCorners, corners, ended, last);
}

float NavCrowd::remaining(const NavAgent& a) {
  State& s = *st_;
  if (!a.hasPath() || a.crowdSlot() < 0 || !s.crowd) return kInf;
  if (a.remainingKnown(tick_)) return a.knownRemaining();
  const dtCrowdAgent* ag = s.crowd->getAgent(a.crowdSlot());
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return kInf;
  const dtPathCorridor& c = ag->corridor;
  int n = 0;
  bool ended = false;
  Vec3 last;
  float len = straightLength(a.crowdSlot(), kMaxStraight, n, ended, last);
  // No corners, or more than are measured: the rest is taken as straight.
  if (n == 0 || n == kMaxStraight) len += glm::length(vec(c.getTarget()) - last);
  if (len < kThere) len = 0.0f;
  a.knowRemaining(tick_, len);
  return len;
}

bool NavCrowd::remainingWithin(const NavAgent& a, float d) {
  State& s = *st_;
  if (!a.hasPath() || a.crowdSlot() < 0 || !s.crowd) return false;
  if (a.remainingKnown(tick_)) return a.knownRemaining() <= d;
  const dtCrowdAgent* ag = s.crowd->getAgent(a.crowdSlot());
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return false;
  // The first few corners: the path is at least as long as they reach, and
  // a path that ends among them is measured whole.
  int n = 0;
  bool ended = false;
  Vec3 last;
  float len = straightLength(a.crowdSlot(), kFirstCorners, n, ended, last);
  if (len > d && len >= kThere) return false;
  if (!ended) return remaining(a) <= d;
  if (len < kThere) len = 0.0f;
  a.knowRemaining(tick_, len);
  return len <= d;
}

bool NavCrowd::arrived(const NavAgent& a) {
  // The end of a path that stops short (a shut door, no floor near the
  // destination) is not the destination.
  if (!a.hasPath() || a.partial() || a.crowdSlot() < 0 || !st_->crowd) return false;
  const float stop = std::max(0.0f, finiteOr(a.stoppingDistance, 0.0f));
  if (remainingWithin(a, stop)) return true;
  if (a.held()) return true;
  return a.standing() && remainingWithin(a, stop + kStandSlack * std::max(0.05f, finiteOr(a.radius, 0.5f)));
}

bool NavCrowd::nearStanding(const dtCrowdAgent& ag) const {
  const float* goal = ag.corridor.getTarget();
  const float mine = dtVdist2DSqr(ag.npos, goal);
  for (int k = 0; k < ag.nneis; ++k) {
    const dtCrowdAgent* ng = st_->crowd->getAgent(ag.neis[k].idx);
    const auto* n = static_cast<const NavAgent*>(ng->params.userData);
    if (n && n->standing() && dtVdist2DSqr(ng->npos, goal) < mine) return true;
  }
  return false;
}

void NavCrowd::markStanding() {
  State& s = *st_;
  standing_.clear();
  for (NavAgent* a : agents_) {
    a->startStandingCheck();
    if (a->crowdSlot() < 0 || !a->hasPath() || a->partial() || a->isStopped) {
      a->setStanding(false);
      continue;
    }
    const dtCrowdAgent* ag = s.crowd->getAgent(a->crowdSlot());
    const float stop = std::max(0.0f, finiteOr(a->stoppingDistance, 0.0f));
    const float reach = a->standing() ? stop + kStandSlack * std::max(0.05f, finiteOr(a->radius, 0.5f)) : stop + kThere;
    // The straight line is never longer than the path: a far agent is told at once.
    a->setStanding(ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist(ag->npos, ag->corridor.getTarget()) <= reach &&
                   remainingWithin(*a, reach));
    if (a->standing()) standing_.push_back(a);
  }
  // Whoever touches one standing, and would have to get past her to come
  // nearer, is held where she is; and so on outward through the crowd.
  for (size_t i = 0; i < standing_.size(); ++i) {
    const dtCrowdAgent* st = s.crowd->getAgent(standing_[i]->crowdSlot());
    for (int k = 0; k < st->nneis; ++k) {
      const dtCrowdAgent* ng = s.crowd->getAgent(st->neis[k].idx);
      auto* n = static_cast<NavAgent*>(ng->params.userData);
      if (!n || n->standing() || n->crowdSlot() < 0 || !n->hasPath() || n->partial() || n->isStopped) continue;
      if (ng->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
      // One held a moment ago lets go only a little further away.
      const float touch = ng->params.radius + st->params.radius + (n->heldBefore() ? 3.0f * kTouch : kTouch);
      if (dtVdist2DSqr(ng->npos, st->npos) > touch * touch) continue;
      const float* goal = ng->corridor.getTarget();
      if (dtVdist2DSqr(st->npos, goal) >= dtVdist2DSqr(ng->npos, goal)) continue;
      n->hold();
      standing_.push_back(n);
    }
  }
}

Vec3 NavCrowd::velocity(const NavAgent& a) const {
  if (a.crowdSlot() < 0 || !st_->crowd) return Vec3(0.0f);
  return vec(st_->crowd->getAgent(a.crowdSlot())->vel);
}

// --- the frame -------------------------------------------------------------------

void NavCrowd::pushParams(NavAgent& a, float dt) {
  State& s = *st_;
  a.checkFields();
  dtCrowdAgent* ag = s.crowd->getEditableAgent(a.crowdSlot());
  const float speed = std::max(0.0f, finiteOr(a.speed, 0.0f));
  const float accel = std::max(0.0f, finiteOr(a.acceleration, 0.0f));
  const float radius = std::clamp(finiteOr(a.radius, 0.5f), 0.05f, s.maxRadius);
  const int quality = std::clamp(a.avoidance, 0, 4);
  dtCrowdAgentParams& p = ag->params;
  p.radius = radius;
  p.height = std::max(0.1f, finiteOr(a.height, 2.0f));
  p.maxAcceleration = accel;
  p.collisionQueryRange = radius * 4.0f;
  p.pathOptimizationRange = radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  // Shortcuts along the path are looked for every fourth frame, agents taking turns.
  if (((tick_ + static_cast<uint64_t>(a.crowdSlot())) & 3u) == 0) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
  if (quality > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = static_cast<unsigned char>(quality > 0 ? quality - 1 : 0);
  p.userData = &a;

  // Brake so as to stand still at the stopping distance, measured along the path.
  float maxSpeed = speed;
  a.age(dt);
  if (a.isStopped || (a.held() && a.hasPath())) {
    maxSpeed = 0.0f;
  } else if (a.hasPath() && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    const float stop = std::max(0.0f, finiteOr(a.stoppingDistance, 0.0f));
    const float brake = accel > 0.0f ? speed * speed / (2.0f * accel) : 0.0f;
    // The straight line is never longer than the path: only near the end is the path measured.
    const float straight = dtVdist(ag->npos, ag->corridor.getTarget());
    // Near the end, steering round the mesh's edges would keep the agent a
    // radius short of a destination beside a wall.
    // Nor may the push away from neighbours keep it from the last stretch
    // (it would walk on the spot just beyond its stopping distance); the
    // crowd still keeps bodies from overlapping.
    if (straight <= stop + 2.0f * radius)
      p.updateFlags &= static_cast<unsigned char>(~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION));
    // Nor may it keep her off the edge of a crowd standing there: she walks
    // up to one nearer the end and is held there.
    else if (nearStanding(*ag))
      p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_SEPARATION);
    if (straight <= stop + brake + 0.05f) {
      const float r = remaining(a);
      if (r <= stop + kThere) {
        maxSpeed = 0.0f;
      } else {
        if (accel > 0.0f) maxSpeed = std::min(speed, std::sqrt(2.0f * accel * (r - stop)));
        // The crowd slows an agent down over the last two radii of its path
        // by itself; braking is done here, so undo that.
        const int nc = ag->ncorners;
        if (nc > 0 && (ag->cornerFlags[nc - 1] & DT_STRAIGHTPATH_END)) {
          const float range = 2.0f * radius;
          const float d = std::min(dtVdist2D(ag->npos, &ag->cornerVerts[(nc - 1) * 3]), range);
          maxSpeed *= std::min(range / std::max(d, 1e-4f), 20.0f);
        }
      }
    }
  }
  p.maxSpeed = maxSpeed;
}

void NavCrowd::step(float dt) {
  State& s = *st_;
  if (!s.crowd || !(dt > 0.0f)) return;

  // A transform moved by code takes its agent along (an agent off the mesh
  // tries the floor again there).
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavAgent& a = *agents_[i];
    Vec3 floor;
    if (a.movedByCode(floor)) warp(a, floor, true);
  }

  // Paths whose end slid far after a moving target are planned again in
  // full, a few a frame, taking turns.
  const size_t n = agents_.size();
  int budget = kReplansPerFrame;
  size_t k = 0;
  for (; k < n && budget > 0; ++k) {
    NavAgent& a = *agents_[(replanCursor_ + k) % n];
    if (a.crowdSlot() < 0 || !a.hasPath() || a.isStopped) continue;
    const dtCrowdAgent* ag = s.crowd->getAgent(a.crowdSlot());
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
    const bool stale = a.partial() ? a.planAge() > kPartialRetry && ag->corridor.getPathCount() < 10
                                   : dtVdist(ag->corridor.getTarget(), fp(a.planTarget())) > kReplanDrift;
    if (stale && planPath(a, a.requestRef(), a.requestPos())) --budget;
  }
  replanCursor_ = n ? (replanCursor_ + k) % n : 0;

  float wantRadius = s.maxRadius;
  for (NavAgent* a : agents_) {
    if (a->crowdSlot() < 0) continue;
    wantRadius = std::max(wantRadius, finiteOr(a->radius, 0.0f));
    pushParams(*a, dt);
  }
  if (wantRadius > s.maxRadius) {
    make(s.capacity, wantRadius);
    if (!s.crowd) return;
    for (NavAgent* a : agents_)
      if (a->crowdSlot() >= 0) pushParams(*a, 0.0f);
  }

  s.crowd->update(dt, nullptr);
  ++tick_;
  markStanding();

  for (NavAgent* a : agents_) {
    if (a->crowdSlot() < 0) continue;
    const dtCrowdAgent* ag = s.crowd->getAgent(a->crowdSlot());
    a->writeBack(queries_.toWorld(vec(ag->npos)), ag->vel[0], ag->vel[2], dt);
  }
}

}  // namespace zirna

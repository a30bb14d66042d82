#include "platform/nav/NavWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/World.h"
#include "platform/scene/AssetLibrary.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavColliderShapes.h"
#include "platform/nav/NavSurface.h"

namespace zirna {

namespace {

constexpr int kMaxPath = 255;        // polygons in a path (the crowd's corridors hold 256)
constexpr int kMaxStraight = 128;    // corners measured along a path
constexpr int kFirstCorners = 4;     // corners looked at first to tell whether a path is short
constexpr int kQueryNodes = 4096;    // search nodes for planning
constexpr int kFloorPolys = 64;      // polygons looked at under a point
constexpr int kSlideVisited = 16;    // polygons a path's end may slide over in one go
constexpr float kPlaceReach = 3.0f;  // an agent further than this from the floor stays off it
constexpr float kDestinationReach = 25.0f;
constexpr float kReplanDrift = 1.0f;   // a path whose end slid this far is planned again in full
constexpr int kReplansPerFrame = 4;    // such replans per frame, taking turns
constexpr float kPartialRetry = 1.0f;  // seconds before a partial path near its end is tried again
constexpr float kThere = 0.01f;        // remaining distance below this counts as there
constexpr float kInf = std::numeric_limits<float>::infinity();
// An agent that stands at its destination walks again only once the path's
// end is this much beyond its stopping distance (a fraction of its radius).
constexpr float kStandSlack = 0.5f;
// Agents this close (beyond their radii) touch, for holding one another.
constexpr float kTouch = 0.1f;

const float* fp(const Vec3& v) { return &v.x; }
Vec3 vec(const float* p) { return Vec3(p[0], p[1], p[2]); }
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

struct NavWorld::State {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  int capacity = 0;
  float maxRadius = 0.0f;
  dtPolyRef path[kMaxPath];
  dtPolyRef polys[kFloorPolys];
  float straight[kMaxStraight * 3];
  unsigned char straightFlags[kMaxStraight];
  dtPolyRef straightRefs[kMaxStraight];
  // The floor nearest the last point asked for: a crowd chasing one target
  // asks for the same point many times a frame.
  bool lastValid = false;
  bool lastFound = false;
  Vec3 lastPoint{0.0f};
  float lastReach = 0.0f;
  dtPolyRef lastRef = 0;
  Vec3 lastOut{0.0f};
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

  ~State() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
};

NavWorld::NavWorld(World& world) : world_(world), st_(std::make_unique<State>()) { pendingFrame_ = world.time().frameCount(); }

NavWorld::~NavWorld() = default;

bool NavWorld::hasNavMesh() const { return st_->mesh != nullptr; }
int NavWorld::crowdCapacity() const { return st_->crowd ? st_->capacity : 0; }

int NavWorld::crowdAgentsInUse() const {
  if (!st_->crowd) return 0;
  int n = 0;
  for (int i = 0; i < st_->crowd->getAgentCount(); ++i) n += st_->crowd->getAgent(i)->active ? 1 : 0;
  return n;
}

// --- building ------------------------------------------------------------------

namespace {
const nlohmann::ordered_json& navBlock(const nlohmann::ordered_json& settings) {
  static const nlohmann::ordered_json kNone;
  return settings.is_object() && settings.contains("navigation") ? settings["navigation"] : kNone;
}
}  // namespace

bool NavWorld::checkSettings(const nlohmann::ordered_json& settings, std::string& err) const {
  std::vector<std::string> errors;
  NavSettings::fromJson(navBlock(settings), "/settings/navigation", errors);
  if (errors.empty()) return true;
  err = errors.front();
  return false;
}

void NavWorld::sceneLoaded(const nlohmann::ordered_json& settings) {
  std::vector<std::string> errors;
  settings_ = NavSettings::fromJson(navBlock(settings), world_.assets().scenePath(world_.activeScene()) + ": /settings/navigation", errors);
  for (const std::string& e : errors) world_.logError(e);
  // The scene's objects become active after this call; build once they are.
  pending_ = true;
  pendingFrame_ = world_.time().frameCount();
}

void NavWorld::ensureBuilt() {
  if (pending_ && world_.time().frameCount() != pendingFrame_) rebuild();
}

bool NavWorld::rebuild() {
  State& s = *st_;
  pending_ = false;
  NavMeshBuilder builder(settings_);
  std::vector<NavSurface*> surfaces;
  world_.findAll(surfaces);
  doors_.clear();
  std::vector<NavColliderShapes::Shape> shapes;
  std::vector<Vec3> corners;
  for (NavSurface* ns : surfaces) {
    if (!ns->enabled()) continue;
    const MeshFilter* mf = ns->getComponent<MeshFilter>();
    if (ns->opens || (!mf && !ns->walkable)) {
      shapes.clear();
      NavColliderShapes::gather(ns->gameObject(), shapes);
      if (shapes.empty()) {
        world_.logError("NavSurface on \"" + world_.pathOf(&ns->gameObject()) +
                        "\" has no collider on its object or children; it is left out of the navigation mesh");
        continue;
      }
      if (ns->opens) {
        corners.clear();
        NavColliderShapes::corners(shapes, corners);
        doors_.add(*ns, builder.addOpening(corners));
      } else {
        for (const NavColliderShapes::Shape& sh : shapes) builder.addMesh(*sh.mesh, sh.toWorld, false);
      }
      continue;
    }
    if (!mf) {
      world_.logError("NavSurface on \"" + world_.pathOf(&ns->gameObject()) +
                      "\" has no MeshFilter; it is left out of the navigation mesh");
      continue;
    }
    builder.addMesh(mf->mesh(), ns->transform().localToWorld(), ns->walkable);
  }
  std::string err;
  dtNavMesh* mesh = builder.build(stats_, err);
  bias_ = builder.heightBias();
  if (!err.empty()) world_.logError("navigation mesh not built: " + err);

  for (NavAgent* a : agents_) a->slot_ = -1;
  dtFreeCrowd(s.crowd);
  s.crowd = nullptr;
  s.capacity = 0;
  dtFreeNavMeshQuery(s.query);
  s.query = nullptr;
  dtFreeNavMesh(s.mesh);
  s.mesh = mesh;
  s.lastValid = false;
  s.slideValid = false;
  if (mesh) {
    s.query = dtAllocNavMeshQuery();
    if (!s.query || dtStatusFailed(s.query->init(mesh, kQueryNodes))) {
      world_.logError("navigation mesh not built: out of memory for path searches");
      dtFreeNavMeshQuery(s.query);
      s.query = nullptr;
      dtFreeNavMesh(s.mesh);
      s.mesh = nullptr;
    } else {
      doors_.attach(*s.mesh);
      // Sizes the crowd's grid of neighbours (cells three times this wide).
      float maxRadius = std::max(1.5f, settings_.agentRadius);
      for (NavAgent* a : agents_) maxRadius = std::max(maxRadius, finiteOr(a->radius, 0.0f));
      makeCrowd(std::max(settings_.maxAgents, static_cast<int>(agents_.size())), maxRadius);
    }
  }
  if (auto* t = world_.trace()) t->event("nav", {{"op", "build"}, {"tiles", stats_.tiles}, {"polygons", stats_.polygons}});

  // Everyone back on the (new) floor, their destinations planned again.
  for (NavAgent* a : agents_) {
    const bool had = a->hasPath_ || a->pendingDest_;
    const Vec3 dest = a->destination_;
    a->hasPath_ = a->partial_ = a->pendingDest_ = false;
    const Vec3 at = a->transform().position() - Vec3(0.0f, finiteOr(a->baseOffset, 0.0f), 0.0f);
    if (!placeAgent(*a, at, false)) {
      world_.logError("NavAgent on \"" + world_.pathOf(&a->gameObject()) + "\": no navigation mesh near (" +
                      math::formatFloat(at.x) + ", " + math::formatFloat(at.y) + ", " + math::formatFloat(at.z) + ")");
      continue;
    }
    if (had) agentDestination(*a, dest);
  }
  return s.mesh != nullptr;
}

bool NavWorld::makeCrowd(int capacity, float maxRadius) {
  State& s = *st_;
  struct Saved {
    NavAgent* a;
    Vec3 pos, vel;
  };
  std::vector<Saved> saved;
  if (s.crowd) {
    for (NavAgent* a : agents_) {
      if (a->slot_ < 0) continue;
      const dtCrowdAgent* ag = s.crowd->getAgent(a->slot_);
      saved.push_back({a, vec(ag->npos), vec(ag->vel)});
      a->slot_ = -1;
    }
  }
  dtFreeCrowd(s.crowd);
  s.crowd = dtAllocCrowd();
  s.capacity = 0;
  if (!s.crowd || !s.crowd->init(capacity, maxRadius, s.mesh)) {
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
    a.slot_ = idx;
    dtVcopy(s.crowd->getEditableAgent(idx)->vel, fp(sv.vel));
    if (a.hasPath_) {
      a.hasPath_ = false;
      agentDestination(a, a.destination_);
    }
  }
  return true;
}

// --- agents ----------------------------------------------------------------------

void NavWorld::addAgent(NavAgent& a) {
  if (a.listIndex_ >= 0) return;
  a.listIndex_ = static_cast<int>(agents_.size());
  agents_.push_back(&a);
  a.slot_ = -1;
  a.hasPath_ = a.partial_ = a.pendingDest_ = false;
  a.remainingTick_ = ~uint64_t(0);
  if (pending_ || !st_->mesh) {
    // Placed when the mesh is built; a world that never builds one says so then.
    a.changeCount_ = a.transform().changeCount();
    a.written_ = a.transform().position();
    return;
  }
  const Vec3 at = a.transform().position() - Vec3(0.0f, finiteOr(a.baseOffset, 0.0f), 0.0f);
  if (!placeAgent(a, at, false))
    world_.logError("NavAgent on \"" + world_.pathOf(&a.gameObject()) + "\": no navigation mesh near (" +
                    math::formatFloat(at.x) + ", " + math::formatFloat(at.y) + ", " + math::formatFloat(at.z) + ")");
}

void NavWorld::removeAgent(NavAgent& a) {
  if (a.listIndex_ < 0) return;
  if (a.slot_ >= 0 && st_->crowd) st_->crowd->removeAgent(a.slot_);
  a.slot_ = -1;
  const size_t i = static_cast<size_t>(a.listIndex_);
  agents_[i] = agents_.back();
  agents_[i]->listIndex_ = static_cast<int>(i);
  agents_.pop_back();
  a.listIndex_ = -1;
  a.hasPath_ = a.partial_ = a.pendingDest_ = false;
}

bool NavWorld::placeAgent(NavAgent& a, const Vec3& floorPos, bool keepPath) {
  State& s = *st_;
  if (!s.crowd) return false;
  uint64_t ref = 0;
  Vec3 at;
  if (!nearestFloor(floorPos, kPlaceReach, ref, at)) return false;
  const float radius = std::max(0.05f, finiteOr(a.radius, 0.5f));
  if (radius > s.maxRadius && !makeCrowd(s.capacity, radius)) return false;
  dtCrowdAgentParams params{};
  params.radius = radius;
  params.height = std::max(0.1f, finiteOr(a.height, 2.0f));
  params.userData = &a;
  int idx = s.crowd->addAgent(fp(at), &params);
  if (idx < 0) {
    if (!makeCrowd(s.capacity * 2, s.maxRadius)) return false;
    idx = s.crowd->addAgent(fp(at), &params);
    if (idx < 0) return false;
  }
  a.slot_ = idx;
  settleAgent(a, at, keepPath);
  return true;
}

bool NavWorld::warpAgent(NavAgent& a, const Vec3& position, bool keepPath) {
  ensureBuilt();
  State& s = *st_;
  if (!s.crowd || a.listIndex_ < 0) return false;
  if (a.slot_ < 0) return placeAgent(a, position, keepPath);
  uint64_t ref = 0;
  Vec3 at;
  if (!nearestFloor(position, kPlaceReach, ref, at)) return false;
  dtCrowdAgent* ag = s.crowd->getEditableAgent(a.slot_);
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
  settleAgent(a, at, keepPath);
  return true;
}

// After placing or warping: the transform stands on the floor point, and the
// path is planned again from there (or dropped).
void NavWorld::settleAgent(NavAgent& a, const Vec3& at, bool keepPath) {
  Transform& t = a.transform();
  a.written_ = toWorld(at) + Vec3(0.0f, finiteOr(a.baseOffset, 0.0f), 0.0f);
  t.setPosition(a.written_);
  a.changeCount_ = t.changeCount();
  a.yawKnown_ = false;
  a.remainingTick_ = ~uint64_t(0);
  if (keepPath && a.hasPath_) {
    a.hasPath_ = false;
    agentDestination(a, a.destination_);
  } else {
    a.hasPath_ = a.partial_ = false;
  }
}

bool NavWorld::nearestFloor(const Vec3& p, float reach, uint64_t& ref, Vec3& out) {
  State& s = *st_;
  if (!s.query) return false;
  if (s.lastValid && s.lastReach == reach && s.lastPoint == p) {
    ref = s.lastRef;
    out = s.lastOut;
    return s.lastFound;
  }
  const Vec3 q = p + Vec3(0.0f, bias_, 0.0f);
  dtPolyRef best = 0;
  float bestScore = kInf;
  // First the floor the point stands on: the highest one under it, down to
  // an agent's height below (a character's position may be at its middle).
  const float h = settings_.agentHeight, climb = settings_.agentClimb;
  const float side = std::max(1.0f, settings_.agentRadius * 2.0f);
  const Vec3 center = q - Vec3(0.0f, h * 0.5f, 0.0f), ext(side, h * 0.5f + climb, side);
  int n = 0;
  s.query->queryPolygons(fp(center), fp(ext), &s.filter, s.polys, &n, kFloorPolys);
  for (int i = 0; i < n; ++i) {
    float c[3];
    bool over = false;
    if (dtStatusFailed(s.query->closestPointOnPoly(s.polys[i], fp(q), c, &over)) || !over) continue;
    const float below = q.y - c[1];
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
    if (dtStatusSucceed(s.query->findNearestPoly(fp(q), fp(e), &s.filter, &best, c)) && best) out = vec(c);
  }
  s.lastValid = true;
  s.lastPoint = p;
  s.lastReach = reach;
  s.lastFound = best != 0;
  s.lastRef = best;
  s.lastOut = out;
  ref = best;
  return best != 0;
}

bool NavWorld::agentDestination(NavAgent& a, const Vec3& target) {
  ensureBuilt();
  State& s = *st_;
  if (a.listIndex_ < 0) return false;
  if (pending_) {
    a.destination_ = target;
    a.pendingDest_ = true;
    return true;
  }
  if (a.slot_ < 0 || !s.crowd) return false;
  uint64_t ref = 0;
  Vec3 pos;
  if (!nearestFloor(target, kDestinationReach, ref, pos)) return false;
  a.destination_ = target;
  a.pendingDest_ = false;
  dtCrowdAgent* ag = s.crowd->getEditableAgent(a.slot_);
  if (a.hasPath_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    if (!a.partial_) {
      if (ref == a.requestRef_ && pos == a.requestPos_) return true;
      // The target moved a little (a chase): slide the end of the path after it.
      if (slidePathEnd(a, ref, pos)) {
        a.requestRef_ = ref;
        a.requestPos_ = pos;
        a.remainingTick_ = ~uint64_t(0);
        return true;
      }
    } else if (ref == a.requestRef_) {
      // Still out of reach the same way: keep walking to the nearest point.
      a.requestPos_ = pos;
      return true;
    }
  }
  return planPath(a, ref, pos);
}

bool NavWorld::slidePathEnd(NavAgent& a, uint64_t targetRef, const Vec3& targetPos) {
  State& s = *st_;
  dtCrowdAgent* ag = s.crowd->getEditableAgent(a.slot_);
  dtPathCorridor& c = ag->corridor;
  const dtPolyRef last = c.getLastPoly();
  const Vec3 from = vec(c.getTarget());
  if (!(s.slideValid && s.slideRef == last && s.slideFrom == from && s.slideTo == targetPos)) {
    s.slideCount = 0;
    s.slideOk = dtStatusSucceed(s.query->moveAlongSurface(last, fp(from), fp(targetPos), &s.filter, s.slideResult, s.slideVisited,
                                                          &s.slideCount, kSlideVisited));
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
  a.remainingTick_ = ~uint64_t(0);
  return true;
}

bool NavWorld::planPath(NavAgent& a, uint64_t targetRef, const Vec3& targetPos) {
  State& s = *st_;
  dtCrowdAgent* ag = s.crowd->getEditableAgent(a.slot_);
  const dtPolyRef start = ag->corridor.getFirstPoly();
  const dtPolyRef goal = static_cast<dtPolyRef>(targetRef);
  if (!start) return false;
  int n = 0;
  dtStatus st = s.query->findPath(start, goal, ag->npos, fp(targetPos), &s.filter, s.path, &n, kMaxPath);
  if (dtStatusFailed(st) || n == 0) return false;
  Vec3 end = targetPos;
  const bool partial = s.path[n - 1] != goal;
  if (partial) {
    float c[3];
    if (dtStatusSucceed(s.query->closestPointOnPoly(s.path[n - 1], fp(targetPos), c, nullptr))) end = vec(c);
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
  a.hasPath_ = true;
  a.partial_ = partial;
  a.requestRef_ = targetRef;
  a.requestPos_ = targetPos;
  a.planTarget_ = end;
  a.planAge_ = 0.0f;
  a.remainingTick_ = ~uint64_t(0);
  return true;
}

void NavWorld::clearPath(NavAgent& a) {
  a.hasPath_ = a.partial_ = a.pendingDest_ = false;
  a.standing_ = a.held_ = false;
  a.remainingTick_ = ~uint64_t(0);
  if (a.slot_ >= 0 && st_->crowd) st_->crowd->resetMoveTarget(a.slot_);
}

// The length of the straight path along the corridor, over at most
// `maxCorners` corners; `corners` tells how many there were and `ended`
// whether they reach the path's end.
float NavWorld::straightLength(int slot, int maxCorners, int& corners, bool& ended, Vec3& last) {
  State& s = *st_;
  const dtPathCorridor& c = s.crowd->getAgent(slot)->corridor;
  int n = 0;
  s.query->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), s.straight, s.straightFlags, s.straightRefs,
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

float NavWorld::remaining(const NavAgent& a) {
  State& s = *st_;
  if (!a.hasPath_ || a.slot_ < 0 || !s.crowd) return kInf;
  if (a.remainingTick_ == tick_) return a.remaining_;
  const dtCrowdAgent* ag = s.crowd->getAgent(a.slot_);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return kInf;
  const dtPathCorridor& c = ag->corridor;
  int n = 0;
  bool ended = false;
  Vec3 last;
  float len = straightLength(a.slot_, kMaxStraight, n, ended, last);
  // No corners, or more than are measured: the rest is taken as straight.
  if (n == 0 || n == kMaxStraight) len += glm::length(vec(c.getTarget()) - last);
  if (len < kThere) len = 0.0f;
  a.remaining_ = len;
  a.remainingTick_ = tick_;
  return len;
}

bool NavWorld::remainingWithin(const NavAgent& a, float d) {
  State& s = *st_;
  if (!a.hasPath_ || a.slot_ < 0 || !s.crowd) return false;
  if (a.remainingTick_ == tick_) return a.remaining_ <= d;
  const dtCrowdAgent* ag = s.crowd->getAgent(a.slot_);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return false;
  // The first few corners: the path is at least as long as they reach, and
  // a path that ends among them is measured whole.
  int n = 0;
  bool ended = false;
  Vec3 last;
  float len = straightLength(a.slot_, kFirstCorners, n, ended, last);
  if (len > d && len >= kThere) return false;
  if (!ended) return remaining(a) <= d;
  if (len < kThere) len = 0.0f;
  a.remaining_ = len;
  a.remainingTick_ = tick_;
  return len <= d;
}

bool NavWorld::arrived(const NavAgent& a) {
  // The end of a path that stops short (a shut door, no floor near the
  // destination) is not the destination.
  if (!a.hasPath_ || a.partial_ || a.slot_ < 0 || !st_->crowd) return false;
  const float stop = std::max(0.0f, finiteOr(a.stoppingDistance, 0.0f));
  if (remainingWithin(a, stop)) return true;
  if (a.held_) return true;
  return a.standing_ && remainingWithin(a, stop + kStandSlack * std::max(0.05f, finiteOr(a.radius, 0.5f)));
}

bool NavWorld::nearStanding(const dtCrowdAgent& ag) const {
  const float* goal = ag.corridor.getTarget();
  const float mine = dtVdist2DSqr(ag.npos, goal);
  for (int k = 0; k < ag.nneis; ++k) {
    const dtCrowdAgent* ng = st_->crowd->getAgent(ag.neis[k].idx);
    const auto* n = static_cast<const NavAgent*>(ng->params.userData);
    if (n && n->standing_ && dtVdist2DSqr(ng->npos, goal) < mine) return true;
  }
  return false;
}

void NavWorld::markStanding() {
  State& s = *st_;
  standing_.clear();
  for (NavAgent* a : agents_) {
    a->heldBefore_ = a->held_;
    a->held_ = false;
    if (a->slot_ < 0 || !a->hasPath_ || a->partial_ || a->isStopped) {
      a->standing_ = false;
      continue;
    }
    const dtCrowdAgent* ag = s.crowd->getAgent(a->slot_);
    const float stop = std::max(0.0f, finiteOr(a->stoppingDistance, 0.0f));
    const float reach = a->standing_ ? stop + kStandSlack * std::max(0.05f, finiteOr(a->radius, 0.5f)) : stop + kThere;
    // The straight line is never longer than the path: a far agent is told at once.
    a->standing_ = ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist(ag->npos, ag->corridor.getTarget()) <= reach &&
                   remainingWithin(*a, reach);
    if (a->standing_) standing_.push_back(a);
  }
  // Whoever touches one standing, and would have to get past her to come
  // nearer, is held where she is; and so on outward through the crowd.
  for (size_t i = 0; i < standing_.size(); ++i) {
    const dtCrowdAgent* st = s.crowd->getAgent(standing_[i]->slot_);
    for (int k = 0; k < st->nneis; ++k) {
      const dtCrowdAgent* ng = s.crowd->getAgent(st->neis[k].idx);
      auto* n = static_cast<NavAgent*>(ng->params.userData);
      if (!n || n->standing_ || n->slot_ < 0 || !n->hasPath_ || n->partial_ || n->isStopped) continue;
      if (ng->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
      // One held a moment ago lets go only a little further away.
      const float touch = ng->params.radius + st->params.radius + (n->heldBefore_ ? 3.0f * kTouch : kTouch);
      if (dtVdist2DSqr(ng->npos, st->npos) > touch * touch) continue;
      const float* goal = ng->corridor.getTarget();
      if (dtVdist2DSqr(st->npos, goal) >= dtVdist2DSqr(ng->npos, goal)) continue;
      n->held_ = n->standing_ = true;
      standing_.push_back(n);
    }
  }
}

Vec3 NavWorld::agentVelocity(const NavAgent& a) const {
  if (a.slot_ < 0 || !st_->crowd) return Vec3(0.0f);
  return vec(st_->crowd->getAgent(a.slot_)->vel);
}

// --- the frame -------------------------------------------------------------------

void NavWorld::checkFields(NavAgent& a) {
  if (a.reported_) return;
  const char* field = nullptr;
  float value = 0.0f;
  auto check = [&](const char* name, float v, bool ok) {
    if (!field && !ok) {
      field = name;
      value = v;
    }
  };
  check("speed", a.speed, std::isfinite(a.speed) && a.speed >= 0.0f);
  check("acceleration", a.acceleration, std::isfinite(a.acceleration) && a.acceleration >= 0.0f);
  check("angularSpeed", a.angularSpeed, std::isfinite(a.angularSpeed) && a.angularSpeed >= 0.0f);
  check("stoppingDistance", a.stoppingDistance, std::isfinite(a.stoppingDistance) && a.stoppingDistance >= 0.0f);
  check("radius", a.radius, std::isfinite(a.radius) && a.radius > 0.0f);
  check("height", a.height, std::isfinite(a.height) && a.height > 0.0f);
  check("baseOffset", a.baseOffset, std::isfinite(a.baseOffset));
  check("avoidance", static_cast<float>(a.avoidance), a.avoidance >= 0 && a.avoidance <= 4);
  if (!field) return;
  a.reported_ = true;
  world_.logError("NavAgent on \"" + world_.pathOf(&a.gameObject()) + "\": " + field + " " + math::formatFloat(value) +
                  " is out of range; the nearest allowed value is used");
}

void NavWorld::pushParams(NavAgent& a, float dt) {
  State& s = *st_;
  checkFields(a);
  dtCrowdAgent* ag = s.crowd->getEditableAgent(a.slot_);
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
  if (((tick_ + static_cast<uint64_t>(a.slot_)) & 3u) == 0) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
  if (quality > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = static_cast<unsigned char>(quality > 0 ? quality - 1 : 0);
  p.userData = &a;

  // Brake so as to stand still at the stopping distance, measured along the path.
  float maxSpeed = speed;
  a.planAge_ += dt;
  if (a.isStopped || (a.held_ && a.hasPath_)) {
    maxSpeed = 0.0f;
  } else if (a.hasPath_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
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

void NavWorld::moveTransform(NavAgent& a, float dt) {
  const dtCrowdAgent* ag = st_->crowd->getAgent(a.slot_);
  Transform& t = a.transform();
  // Nothing but this turned the transform since it last did: its heading is known.
  const bool known = a.yawKnown_ && t.changeCount() == a.changeCount_;
  const Vec3 pos = toWorld(vec(ag->npos)) + Vec3(0.0f, finiteOr(a.baseOffset, 0.0f), 0.0f);
  const bool moved = !(pos == a.written_);
  bool turned = false;
  float yaw = 0.0f;
  if (a.updateRotation) {
    const float vx = ag->vel[0], vz = ag->vel[2];
    if (vx * vx + vz * vz > 0.0025f) {
      const float want = glm::degrees(std::atan2(vx, vz));
      float have = a.yaw_;
      if (!known) {
        const Vec3 f = t.forward();
        have = f.x * f.x + f.z * f.z > 1e-8f ? glm::degrees(std::atan2(f.x, f.z)) : want;
      }
      const float diff = std::remainder(want - have, 360.0f);
      const float step = std::max(0.0f, finiteOr(a.angularSpeed, 0.0f)) * dt;
      if (std::abs(diff) > 1e-3f) {
        yaw = std::abs(diff) <= step ? want : have + std::copysign(step, diff);
        turned = true;
        have = yaw;
      }
      a.yaw_ = have;
      a.yawKnown_ = true;
    }
  }
  // One write for both, so the object and its parts are marked moved once.
  if (moved && turned)
    t.setPositionAndRotation(pos, math::angleAxis(yaw, math::kUp));
  else if (moved)
    t.setPosition(pos);
  else if (turned)
    t.setRotation(math::angleAxis(yaw, math::kUp));
  if (moved) a.written_ = pos;
  a.changeCount_ = t.changeCount();
}

void NavWorld::update(float dt) {
  ensureBuilt();
  State& s = *st_;
  // Doors that opened or shut since the last frame: the floor under them
  // changes, so what was found on it is looked for again, and paths that
  // stopped short may now go further (or less far).
  if (s.mesh && doors_.update(*s.mesh)) {
    s.lastValid = s.slideValid = false;
    for (NavAgent* a : agents_)
      if (s.crowd && a->slot_ >= 0 && a->hasPath_ && a->partial_) planPath(*a, a->requestRef_, a->requestPos_);
  }
  if (!s.crowd || !(dt > 0.0f)) return;

  // A transform moved by code takes its agent along (an agent off the mesh
  // tries the floor again there).
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavAgent& a = *agents_[i];
    Transform& t = a.transform();
    if (t.changeCount() == a.changeCount_) continue;
    a.changeCount_ = t.changeCount();
    a.yawKnown_ = false;
    const Vec3 now = t.position();
    const Vec3 d = now - a.written_;
    if (glm::dot(d, d) > 1e-6f) {
      a.written_ = now;
      warpAgent(a, now - Vec3(0.0f, finiteOr(a.baseOffset, 0.0f), 0.0f), true);
    }
  }

  // Paths whose end slid far after a moving target are planned again in
  // full, a few a frame, taking turns.
  const size_t n = agents_.size();
  int budget = kReplansPerFrame;
  size_t k = 0;
  for (; k < n && budget > 0; ++k) {
    NavAgent& a = *agents_[(replanCursor_ + k) % n];
    if (a.slot_ < 0 || !a.hasPath_ || a.isStopped) continue;
    const dtCrowdAgent* ag = s.crowd->getAgent(a.slot_);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
    const bool stale = a.partial_ ? a.planAge_ > kPartialRetry && ag->corridor.getPathCount() < 10
                                  : dtVdist(ag->corridor.getTarget(), fp(a.planTarget_)) > kReplanDrift;
    if (stale && planPath(a, a.requestRef_, a.requestPos_)) --budget;
  }
  replanCursor_ = n ? (replanCursor_ + k) % n : 0;

  float wantRadius = s.maxRadius;
  for (NavAgent* a : agents_) {
    if (a->slot_ < 0) continue;
    wantRadius = std::max(wantRadius, finiteOr(a->radius, 0.0f));
    pushParams(*a, dt);
  }
  if (wantRadius > s.maxRadius) {
    makeCrowd(s.capacity, wantRadius);
    if (!s.crowd) return;
    for (NavAgent* a : agents_)
      if (a->slot_ >= 0) pushParams(*a, 0.0f);
  }

  s.crowd->update(dt, nullptr);
  ++tick_;
  markStanding();

  for (NavAgent* a : agents_)
    if (a->slot_ >= 0) moveTransform(*a, dt);
}

// --- queries ---------------------------------------------------------------------

bool NavWorld::samplePosition(const Vec3& near, float maxDist, Vec3& out) {
  ensureBuilt();
  State& s = *st_;
  if (!s.query || !(maxDist >= 0.0f)) return false;
  const Vec3 e(maxDist, maxDist, maxDist);
  dtPolyRef ref = 0;
  float c[3];
  const Vec3 q = near + Vec3(0.0f, bias_, 0.0f);
  if (dtStatusFailed(s.query->findNearestPoly(fp(q), fp(e), &s.filter, &ref, c)) || !ref) return false;
  if (glm::length(vec(c) - q) > maxDist) return false;
  out = toWorld(vec(c));
  return true;
}

bool NavWorld::findPath(const Vec3& from, const Vec3& to, NavPath& out) {
  ensureBuilt();
  State& s = *st_;
  out.corners.clear();
  out.status = NavPathStatus::Invalid;
  uint64_t startRef = 0, endRef = 0;
  Vec3 start, end;
  if (!nearestFloor(from, kPlaceReach, startRef, start)) return false;
  if (!nearestFloor(to, kDestinationReach, endRef, end)) return false;
  int n = 0;
  dtStatus st = s.query->findPath(static_cast<dtPolyRef>(startRef), static_cast<dtPolyRef>(endRef), fp(start), fp(end), &s.filter,
                                  s.path, &n, kMaxPath);
  if (dtStatusFailed(st) || n == 0) return false;
  const bool partial = s.path[n - 1] != static_cast<dtPolyRef>(endRef);
  if (partial) {
    float c[3];
    if (dtStatusSucceed(s.query->closestPointOnPoly(s.path[n - 1], fp(end), c, nullptr))) end = vec(c);
  }
  int m = 0;
  s.query->findStraightPath(fp(start), fp(end), s.path, n, s.straight, s.straightFlags, s.straightRefs, &m, kMaxStraight, 0);
  out.corners.reserve(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) out.corners.push_back(toWorld(vec(&s.straight[i * 3])));
  out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return true;
}

float NavWorld::pathLength(const Vec3& from, const Vec3& to) {
  NavPath p;
  if (!findPath(from, to, p) || p.status != NavPathStatus::Complete) return kInf;
  return p.length();
}

bool NavWorld::raycast(const Vec3& from, const Vec3& to, NavHit& hit) {
  ensureBuilt();
  State& s = *st_;
  hit = NavHit{from, Vec3(0.0f), 0.0f};
  uint64_t ref = 0;
  Vec3 start;
  if (!nearestFloor(from, kPlaceReach, ref, start)) return true;
  float t = 0.0f, normal[3] = {0, 0, 0};
  int n = 0;
  const Vec3 end = to + Vec3(0.0f, bias_, 0.0f);
  if (dtStatusFailed(
          s.query->raycast(static_cast<dtPolyRef>(ref), fp(start), fp(end), &s.filter, &t, normal, s.path, &n, kMaxPath)))
    return true;
  const bool blocked = t <= 1.0f;
  Vec3 p = start + (end - start) * std::min(t, 1.0f);
  if (n > 0) {
    float h = p.y;
    if (dtStatusSucceed(s.query->getPolyHeight(s.path[n - 1], fp(p), &h))) p.y = h;
  }
  hit.position = toWorld(p);
  hit.normal = blocked ? vec(normal) : Vec3(0.0f);
  hit.distance = glm::length(p - start);
  return blocked;
}

}  // namespace zirna

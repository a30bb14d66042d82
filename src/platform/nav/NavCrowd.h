#pragma once
// The crowd of NavAgents on the navigation mesh (internal to the navigation
// module; NavWorld owns it): agents join, leave and are warped; their
// destinations become paths (slid after a moving target, planned again in
// full when they drift); every frame their fields are handed to the crowd,
// the crowd moves them and their moves are written back to their
// transforms; and who stands at their destination, or is held at the edge
// of a crowd standing there, is told.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/MathUtil.h"

struct dtCrowdAgent;

namespace zirna {

class NavAgent;
class NavQueries;
class NavWorld;
class World;

class NavCrowd {
 public:
  NavCrowd(World& world, NavWorld& nav, NavQueries& queries);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // Agents, as they are enabled and disabled.
  void add(NavAgent& a);
  void remove(NavAgent& a);
  bool warp(NavAgent& a, const Vec3& position, bool keepPath);
  bool destination(NavAgent& a, const Vec3& target);
  void clearPath(NavAgent& a);
  float remaining(const NavAgent& a);
  bool remainingWithin(const NavAgent& a, float d);
  bool arrived(const NavAgent& a);
  Vec3 velocity(const NavAgent& a) const;

  // The mesh is going: every agent leaves it.
  void leaveMesh();
  // On the new mesh: a crowd of at least `capacity` (and every agent)
  // sized for `maxRadius` (or the widest agent).
  void start(int capacity, float maxRadius);
  // Every agent put back on the floor, its destination planned again.
  void putBack();
  // The floor changed under the same mesh (a door): paths that stopped
  // short are planned again.
  void floorChanged();
  // One frame: agents moved by code, replans, fields, the crowd's step,
  // arrivals, and the moves written back.
  void step(float dt);

  size_t agentCount() const { return agents_.size(); }
  int capacity() const;
  int agentsInUse() const;

 private:
  struct State;
  bool make(int capacity, float maxRadius);
  bool place(NavAgent& a, const Vec3& floorPos, bool keepPath);
  void settle(NavAgent& a, const Vec3& at, bool keepPath);
  bool planPath(NavAgent& a, uint64_t targetRef, const Vec3& targetPos);
  bool slidePathEnd(NavAgent& a, uint64_t targetRef, const Vec3& targetPos);
  float straightLength(int slot, int maxCorners, int& corners, bool& ended, Vec3& last);
  void pushParams(NavAgent& a, float dt);
  // After the crowd moved: who stands at their destination, and who is held
  // at the edge of those standing.
  void markStanding();
  // One standing at her destination is beside this agent, nearer its path's end.
  bool nearStanding(const dtCrowdAgent& ag) const;
  void logOffMesh(NavAgent& a, const Vec3& at);

  World& world_;
  NavWorld& nav_;
  NavQueries& queries_;
  std::unique_ptr<State> st_;
  std::vector<NavAgent*> agents_;
  std::vector<NavAgent*> standing_;  // markStanding's work list
  uint64_t tick_ = 0;
  size_t replanCursor_ = 0;
};

}  // namespace zirna

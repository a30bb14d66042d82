#pragma once
// The world's navigation: the navigation mesh built from every NavSurface
// when a scene has loaded (or on rebuild()), queries on it, and the crowd
// that moves every NavAgent after the per-frame calls.
//
// The mesh is built on the first frame after the scene loaded, once every
// object of the scene is active, or at once by rebuild(). A destination set
// before that is kept and planned as soon as the mesh exists.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/System.h"
#include "platform/nav/NavDoors.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavPath.h"
#include "platform/nav/NavSettings.h"

struct dtCrowdAgent;

namespace zirna {

class World;
class NavAgent;

class NavWorld : public System {
 public:
  explicit NavWorld(World& world);
  ~NavWorld() override;
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  void update(float dt) override;
  bool checkSettings(const nlohmann::ordered_json& settings, std::string& err) const override;
  void sceneLoaded(const nlohmann::ordered_json& settings) override;

  const NavSettings& settings() const { return settings_; }
  // Takes effect at the next build.
  void setSettings(const NavSettings& s) { settings_ = s; }
  // Builds the mesh now from every active NavSurface; false when there is
  // nothing to walk on. Agents are put back on the new mesh, paths replanned.
  bool rebuild();
  bool hasNavMesh() const;
  const NavBuildStats& buildStats() const { return stats_; }

  // The nearest point of the mesh within `maxDist` of `near`.
  bool samplePosition(const Vec3& near, float maxDist, Vec3& out);
  // A path between the floor points nearest `from` and `to`; false when
  // either has no floor near it. A partial path ends as near to `to` as it can.
  bool findPath(const Vec3& from, const Vec3& to, NavPath& out);
  // Length of that path; infinity when there is none or it is partial.
  float pathLength(const Vec3& from, const Vec3& to);
  // Walks a straight line along the floor from the point nearest `from`
  // toward `to`; true when an edge of the mesh stops it (`hit` says where).
  bool raycast(const Vec3& from, const Vec3& to, NavHit& hit);

  // Doors that open (NavSurface `opens`) on the mesh, and those shut now.
  const NavDoors& doors() const { return doors_; }

  size_t agentCount() const { return agents_.size(); }
  int crowdCapacity() const;
  int crowdAgentsInUse() const;

 private:
  friend class NavAgent;
  struct State;

  void ensureBuilt();
  void addAgent(NavAgent& a);
  void removeAgent(NavAgent& a);
  bool placeAgent(NavAgent& a, const Vec3& floorPos, bool keepPath);
  bool agentDestination(NavAgent& a, const Vec3& target);
  bool planPath(NavAgent& a, uint64_t targetRef, const Vec3& targetPos);
  bool slidePathEnd(NavAgent& a, uint64_t targetRef, const Vec3& targetPos);
  void clearPath(NavAgent& a);
  bool warpAgent(NavAgent& a, const Vec3& position, bool keepPath);
  float remaining(const NavAgent& a);
  // The straight path along an agent's corridor (crowd slot `slot`).
  float straightLength(int slot, int maxCorners, int& corners, bool& ended, Vec3& last);
  bool remainingWithin(const NavAgent& a, float d);
  bool arrived(const NavAgent& a);
  // After the crowd moved: who stands at their destination, and who is held
  // at the edge of those standing.
  void markStanding();
  // One standing at her destination is beside this agent, nearer its path's end.
  bool nearStanding(const dtCrowdAgent& ag) const;
  Vec3 agentVelocity(const NavAgent& a) const;
  void checkFields(NavAgent& a);
  void pushParams(NavAgent& a, float dt);
  void moveTransform(NavAgent& a, float dt);
  bool makeCrowd(int capacity, float maxRadius);
  // The floor nearest a point of the world, as a point of the mesh.
  bool nearestFloor(const Vec3& p, float reach, uint64_t& ref, Vec3& out);
  void settleAgent(NavAgent& a, const Vec3& at, bool keepPath);
  Vec3 toWorld(const Vec3& meshPoint) const { return meshPoint - Vec3(0.0f, bias_, 0.0f); }

  World& world_;
  NavSettings settings_;
  NavBuildStats stats_;
  std::unique_ptr<State> st_;
  NavDoors doors_;
  std::vector<NavAgent*> agents_;
  bool pending_ = true;
  uint64_t pendingFrame_ = 0;
  uint64_t tick_ = 0;
  float bias_ = 0.0f;  // the mesh's height above the surfaces it was built from
  size_t replanCursor_ = 0;
  std::vector<NavAgent*> standing_;  // markStanding's work list
};

}  // namespace zirna

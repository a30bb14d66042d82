#pragma once
// The world's navigation: the navigation mesh built from every NavSurface
// when a scene has loaded (or on rebuild()), queries on it, and the crowd
// that moves every NavAgent after the per-frame calls.
//
// The mesh is built on the first frame after the scene loaded, once every
// object of the scene is active, or at once by rebuild(). A destination set
// before that is kept and planned as soon as the mesh exists.
//
// The system builds the mesh and opens and shuts its doorways (NavDoors);
// NavQueries answers the questions asked of the mesh and NavCrowd moves the
// agents on it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/System.h"
#include "platform/nav/NavDoors.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavPath.h"
#include "platform/nav/NavSettings.h"

class dtNavMesh;

namespace zirna {

class World;
class NavAgent;
class NavCrowd;
class NavQueries;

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
  // Threads that build the mesh's tiles: 0 (the default) for one per core.
  void setBuildThreads(int n) { buildThreads_ = n; }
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

  size_t agentCount() const;
  int crowdCapacity() const;
  int crowdAgentsInUse() const;

  // The crowd of agents (NavAgent joins and asks it).
  NavCrowd& crowd() { return *crowd_; }

 private:
  friend class NavCrowd;
  void ensureBuilt();
  bool pending() const { return pending_; }
  dtNavMesh& mesh() const { return *mesh_; }

  World& world_;
  NavSettings settings_;
  NavBuildStats stats_;
  dtNavMesh* mesh_ = nullptr;
  std::unique_ptr<NavQueries> queries_;
  std::unique_ptr<NavCrowd> crowd_;
  NavDoors doors_;
  bool pending_ = true;
  int buildThreads_ = 0;
  uint64_t pendingFrame_ = 0;
};

}  // namespace zirna

#pragma once
// Questions asked of the navigation mesh (internal to the navigation
// module; NavWorld answers them for everyone else): the floor nearest a
// point, paths between points, straight walks along the floor, and the
// straight path along a corridor, for the crowd.
#include <cstdint>
#include <memory>

#include "platform/core/MathUtil.h"
#include "platform/nav/NavDetour.h"
#include "platform/nav/NavPath.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtPathCorridor;
class dtQueryFilter;

namespace zirna {

struct NavSettings;

class NavQueries {
 public:
  explicit NavQueries(const NavSettings& settings);
  ~NavQueries();
  NavQueries(const NavQueries&) = delete;
  NavQueries& operator=(const NavQueries&) = delete;

  // Asks `mesh` from now on (nullptr: no mesh); false when the search
  // could not be set up (out of memory).
  bool reset(dtNavMesh* mesh, float bias);
  bool ready() const { return query_ != nullptr; }
  dtNavMeshQuery& query() const { return *query_; }
  const dtQueryFilter& filter() const;
  // The floor changed under the same mesh (a door): found floor is forgotten.
  void forget() { lastValid_ = false; }

  float bias() const { return bias_; }
  // A point of the mesh as a point of the world, and back.
  Vec3 toWorld(const Vec3& meshPoint) const { return meshPoint - Vec3(0.0f, bias_, 0.0f); }

  // The floor nearest a point of the world, as a point of the mesh.
  bool nearestFloor(const Vec3& p, float reach, uint64_t& ref, Vec3& out);
  bool samplePosition(const Vec3& near, float maxDist, Vec3& out);
  bool findPath(const Vec3& from, const Vec3& to, NavPath& out);
  bool raycast(const Vec3& from, const Vec3& to, NavHit& hit);
  // The straight path along a corridor over at most `maxCorners` corners:
  // its length; `corners` tells how many there were and `ended` whether
  // they reach the corridor's end, `last` the last corner.
  float straightLength(const dtPathCorridor& c, int maxCorners, int& corners, bool& ended, Vec3& last);

 private:
  struct Scratch;
  const NavSettings& settings_;
  dtNavMeshQuery* query_ = nullptr;
  float bias_ = 0.0f;
  std::unique_ptr<Scratch> s_;
  // The floor nearest the last point asked for: a crowd chasing one target
  // asks for the same point many times a frame.
  bool lastValid_ = false;
  bool lastFound_ = false;
  Vec3 lastPoint_{0.0f};
  float lastReach_ = 0.0f;
  uint64_t lastRef_ = 0;
  Vec3 lastOut_{0.0f};
};

}  // namespace zirna

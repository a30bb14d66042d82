#pragma once
// Doors on the navigation mesh: the floor under each door that opens (a
// NavSurface marked `opens`) is its own polygons, closed to walking while
// the door stands where it stood when the mesh was built and open once it
// has moved away from there (swung, slid, switched off or destroyed), and
// closed again when it is back.
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

class dtNavMesh;

namespace zirna {

class NavSurface;

class NavDoors {
 public:
  void clear() { doors_.clear(); }
  // A door whose floor outline (over x/z, convex) was given to the build.
  void add(NavSurface& surface, std::vector<Vec2> outline);
  // After the build: finds each door's polygons and closes the shut ones.
  void attach(dtNavMesh& mesh);
  // Opens and closes the doorways whose doors moved; true when any changed.
  bool update(dtNavMesh& mesh);
  size_t count() const { return doors_.size(); }
  // The doors standing shut, as the mesh has them now.
  size_t closedCount() const;

 private:
  struct Door {
    Ref<NavSurface> surface;
    std::vector<Vec2> outline;
    Vec3 position{0.0f};  // where it stood shut
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<uint64_t> polys;
    bool closed = false;  // as the mesh has it
  };
  static bool shut(const Door& d);
  static void apply(dtNavMesh& mesh, Door& d, bool closed);

  std::vector<Door> doors_;
};

}  // namespace zirna

#pragma once
// Turns the triangles of the scene's navigation surfaces into a tiled
// navigation mesh: voxelise each tile, keep the floor an agent fits on,
// carve out the footprints of obstacles, and trace polygons over it.
// Tiles are built side by side on worker threads and joined into the mesh
// in a fixed order, so the mesh is the same however many threads built it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mesh/Mesh.h"
#include "platform/nav/NavSettings.h"

class dtNavMesh;
struct rcCompactHeightfield;
struct rcHeightfield;

namespace zirna {

struct NavBuildStats {
  int tilesX = 0, tilesZ = 0;
  int threads = 0;  // threads that built tiles
  int tiles = 0;  // tiles that hold polygons
  int polygons = 0;
  // A digest of the finished mesh's tiles and their links: the same mesh
  // gives the same value.
  uint64_t digest = 0;
  int triangles = 0;  // input triangles
  double milliseconds = 0.0;
};

class NavMeshBuilder {
 public:
  // Polygon flags: walkable floor, and floor in a doorway (walkable only
  // while its door stands open).
  static constexpr unsigned short kWalkFlag = 1;
  // The area of the floor under a door that opens.
  static constexpr unsigned char kOpeningArea = 1;

  explicit NavMeshBuilder(const NavSettings& settings);
  ~NavMeshBuilder();
  NavMeshBuilder(const NavMeshBuilder&) = delete;
  NavMeshBuilder& operator=(const NavMeshBuilder&) = delete;

  // Adds a mesh placed in the world by `toWorld`. A walkable surface offers
  // its up-facing triangles to walk on; an obstacle (walkable false) is
  // solid and its footprint is cut out of whatever lies under it.
  void addMesh(const Mesh& mesh, const Mat4& toWorld, bool walkable);
  size_t meshCount() const { return meshes_.size(); }
  // The floor under a door that opens (the outline round `points`, an
  // agent's radius wider on every side) is kept as floor of its own area,
  // kOpeningArea, for the door to close and open. Returns that outline
  // over x/z.
  std::vector<Vec2> addOpening(const std::vector<Vec3>& points);

  // Threads that build tiles: 0 (the default) for one per core, never more
  // than there are tiles.
  void setThreads(int n) { threads_ = n < 0 ? 0 : n; }

  // The finished mesh (owned by the caller, free with dtFreeNavMesh), or
  // nullptr when there is nothing to walk on; `err` is set on a failure.
  dtNavMesh* build(NavBuildStats& stats, std::string& err);
  // The mesh lies this far above the surfaces it was built from (voxel tops).
  float heightBias() const { return 0.5f * s_.cellHeight; }

 private:
  struct Plane {
    Vec3 n;
    float d;
  };
  struct Input {
    std::vector<float> verts;  // world x, y, z
    std::vector<int> tris;
    std::vector<unsigned char> areas;  // per triangle
    std::vector<Plane> planes;         // outward faces when the mesh is convex
    std::vector<float> footprint;      // convex outline in x/z (as x, y, z), obstacles only
    Vec3 min{0.0f}, max{0.0f};
    bool walkable = true;
    bool convex = false;
  };
  class Context;
  // One tile's packed data (nullptr when it holds no floor) or its error.
  struct Tile {
    unsigned char* data = nullptr;
    int size = 0;
    int polys = 0;
    std::string err;
    bool outOfMemory = false;  // the error text is made on the calling thread
  };
  void buildTile(Context& ctx, int tx, int tz, const float* tileMin, const float* tileMax, Tile& out) const;
  void fillConvex(Context& ctx, const Input& in, rcHeightfield& hf, int flagMergeThr) const;

  struct Opening {
    std::vector<float> footprint;  // convex outline in x/z (as x, y, z)
    Vec3 min{0.0f}, max{0.0f};
  };
  void markOpening(const Opening& o, const std::vector<unsigned char>& doorway, rcCompactHeightfield& chf) const;
  std::vector<Opening> openings_;

  NavSettings s_;
  std::vector<Input> meshes_;
  Vec3 min_{0.0f}, max_{0.0f};
  int threads_ = 0;
};

}  // namespace zirna

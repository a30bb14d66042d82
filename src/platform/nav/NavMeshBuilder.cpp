/*
 * Collects world-space triangles, obstacle footprints and door outlines, then voxelises them tile
 * by tile into a Detour mesh. Adding a mesh classifies its triangles by slope, finds whether it is
 * a convex solid and widens the common bounds; building lays a tile grid over those bounds, lets
 * worker threads fill one result slot per tile, and joins the slots in index order on the calling
 * thread. Meshes and openings must be added before the build, because the workers read them
 * without a lock. Tile data belongs to its slot until the mesh accepts it, which decides what is
 * freed on a failure.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <system_error>
#include <thread>

namespace zirna {

namespace {

// Convexity is tested vertex against face; beyond this many tests a mesh
// is simply taken as it is (not filled).
constexpr size_t kMaxConvexTests = 4'000'000;
// Tile and polygon numbers share 22 bits of a polygon ref, so 14 for tiles still leaves 8, or 256
// polygons in a tile.
constexpr int kMaxTileBits = 14;

// Andrew's monotone chain over x/z.
std::vector<Vec2> hull2D(std::vector<Vec2> pts) {
  std::sort(pts.begin(), pts.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Meshes repeat corners and obstacles stack them over the same x/z, so duplicates go before the
  // count is tested.
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  if (pts.size() < 3) return pts;
  auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<Vec2> h(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The second chain ends on the starting point again, so that last entry is dropped. Points all
  // on one line leave two, too few for an outline.
  h.resize(k - 1);
  return h;
}

// Frees a Recast object on whichever way a scope is left, so that buildTile can return from any
// stage. The pointer may be null after a failed allocation and is tested through p before it is
// used.
template <class T, void (*Free)(T*)>
struct RcPtr {
  T* p = nullptr;
  explicit RcPtr(T* q) : p(q) {}
  ~RcPtr() {
    if (p) Free(p);
  }
  RcPtr(const RcPtr&) = delete;
  RcPtr& operator=(const RcPtr&) = delete;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
};

}  // namespace

// Keeps the first error Recast reports, for the build's one error line;
// one for each thread that builds tiles.
class NavMeshBuilder::Context : public rcContext {
 public:
  // Logging has to be on, or rcContext drops messages before they reach doLog.
  Context() : rcContext(true) {}
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<size_t>(std::max(len, 0)));
  }
};

NavMeshBuilder::NavMeshBuilder(const NavSettings& settings) : s_(settings) {}
NavMeshBuilder::~NavMeshBuilder() = default;

// Works in two passes: vertices go to world space and give the bounds, then each triangle gets an
// area and, if its plane is new, a face plane. The planes serve the convexity test afterwards and
// are kept just for shapes that pass it.
void NavMeshBuilder::addMesh(const Mesh& mesh, const Mat4& toWorld, bool walkable) {
  const size_t nv = mesh.positions.size(), nt = mesh.indices.size() / 3;
  if (nv == 0 || nt == 0) return;
  Input in;
  in.walkable = walkable;
  in.verts.resize(nv * 3);
  for (size_t i = 0; i < nv; ++i) {
    Vec3 p = Vec3(toWorld * Vec4(mesh.positions[i], 1.0f));
    in.verts[i * 3 + 0] = p.x;
    in.verts[i * 3 + 1] = p.y;
    in.verts[i * 3 + 2] = p.z;
    // The first vertex seeds the bounds; otherwise the zero defaults would stretch them to the
    // world's origin.
    if (i == 0) in.min = in.max = p;
    in.min = glm::min(in.min, p);
    in.max = glm::max(in.max, p);
  }
  // A mirroring transform turns the winding inside out.
  const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
  // A unit normal's y is the cosine of the slope: for a limit of 45 degrees the threshold is about
  // 0.707, and a flat floor with y = 1 passes.
  const float walkThr = std::cos(glm::radians(s_.agentSlope));
  in.tris.reserve(nt * 3);
  in.areas.reserve(nt);
  auto vert = [&](int i) { return Vec3(in.verts[i * 3], in.verts[i * 3 + 1], in.verts[i * 3 + 2]); };
  for (size_t t = 0; t < nt; ++t) {
    int a = static_cast<int>(mesh.indices[t * 3]), b = static_cast<int>(mesh.indices[t * 3 + 1]),
        c = static_cast<int>(mesh.indices[t * 3 + 2]);
    if (a >= static_cast<int>(nv) || b >= static_cast<int>(nv) || c >= static_cast<int>(nv)) continue;
    if (mirrored) std::swap(b, c);
    in.tris.insert(in.tris.end(), {a, b, c});
    Vec3 n = glm::cross(vert(b) - vert(a), vert(c) - vert(a));
    float len = glm::length(n);
    bool up = len > 1e-12f && n.y / len > walkThr;
    // Triangles too steep, facing down or without area are still voxelised, as null area, so they
    // block the way although nothing can walk on them.
    in.areas.push_back(walkable && up ? RC_WALKABLE_AREA : RC_NULL_AREA);
    if (len > 1e-12f) {
      Plane pl{n / len, 0.0f};
      pl.d = -glm::dot(pl.n, vert(a));
      bool dup = false;
      // Coplanar triangles share one plane, so a box of 12 triangles keeps 6. This holds down the
      // cost of the convexity test and of fillConvex.
      for (const Plane& q : in.planes) dup = dup || (glm::dot(q.n, pl.n) > 0.9999f && std::abs(q.d - pl.d) < 1e-4f);
      if (!dup) in.planes.push_back(pl);
    }
  }
  if (in.tris.empty()) return;

  // A closed convex shape (box, cylinder, sphere...) is solid: its inside is
  // filled so that no floor appears within it.
  const float tol = 1e-3f * std::max(1.0f, glm::length(in.max - in.min));
  // Four faces are the fewest that can enclose a space. A box with 24 vertices needs 6 * 24 = 144
  // tests. The shape then stays convex as long as no vertex lies in front of a face by more than
  // the tolerance.
  in.convex = in.planes.size() >= 4 && in.planes.size() * nv <= kMaxConvexTests;
  for (size_t p = 0; in.convex && p < in.planes.size(); ++p)
    for (size_t i = 0; i < nv && in.convex; ++i)
      if (glm::dot(in.planes[p].n, vert(static_cast<int>(i))) + in.planes[p].d > tol) in.convex = false;
  if (!in.convex) in.planes.clear();

  if (!walkable) {
    // Obstacles are cut out by their hull over x/z, so a concave one also loses the floor in its
    // hollows.
    std::vector<Vec2> pts(nv);
    for (size_t i = 0; i < nv; ++i) pts[i] = Vec2(in.verts[i * 3], in.verts[i * 3 + 2]);
    for (const Vec2& h : hull2D(std::move(pts))) in.footprint.insert(in.footprint.end(), {h.x, in.min.y, h.y});
  }

  // As with the vertices, the first mesh seeds the common bounds instead of the zero defaults.
  if (meshes_.empty()) {
    min_ = in.min;
    max_ = in.max;
  }
  min_ = glm::min(min_, in.min);
  max_ = glm::max(max_, in.max);
  meshes_.push_back(std::move(in));
}

// Each point becomes the four corners of a square one agent's diameter wide, and the hull goes
// round them all. A door 1.0 by 0.1 along the axes with a radius of 0.3 gives 1.6 by 0.7. An empty
// result means that no opening was recorded.
std::vector<Vec2> NavMeshBuilder::addOpening(const std::vector<Vec3>& points) {
  if (points.empty()) return {};
  // Where an agent's middle may not be while the door is shut.
  const float r = s_.agentRadius;
  std::vector<Vec2> pts;
  pts.reserve(points.size() * 4);
  Opening o;
  o.min = o.max = points[0];
  for (const Vec3& p : points) {
    o.min = glm::min(o.min, p);
    o.max = glm::max(o.max, p);
    for (float dx : {-r, r})
      for (float dz : {-r, r}) pts.emplace_back(p.x + dx, p.z + dz);
  }
  std::vector<Vec2> hull = hull2D(std::move(pts));
  if (hull.size() < 3) return {};
  for (const Vec2& h : hull) o.footprint.insert(o.footprint.end(), {h.x, o.min.y, h.y});
  openings_.push_back(std::move(o));
  return hull;
}

// Gives the floor cells whose centre lies in the outline the opening area. It runs after the floor
// has been worn back from the walls, and may restore floor that the second half of that wear
// removed.
void NavMeshBuilder::markOpening(const Opening& o, const std::vector<unsigned char>& doorway, rcCompactHeightfield& chf) const {
  const float cs = chf.cs, ch = chf.ch;
  const int x0 = std::max(0, static_cast<int>(std::floor((o.min.x - s_.agentRadius - chf.bmin[0]) / cs)));
  const int x1 = std::min(chf.width - 1, static_cast<int>(std::floor((o.max.x + s_.agentRadius - chf.bmin[0]) / cs)));
  const int z0 = std::max(0, static_cast<int>(std::floor((o.min.z - s_.agentRadius - chf.bmin[2]) / cs)));
  const int z1 = std::min(chf.height - 1, static_cast<int>(std::floor((o.max.z + s_.agentRadius - chf.bmin[2]) / cs)));
  // The window reaches one climb below the door's lowest point, so the floor is found even when
  // the door hangs a little above it; floors of other storeys stay out.
  const int ylo = static_cast<int>(std::floor((o.min.y - s_.agentClimb - chf.bmin[1]) / ch));
  const int yhi = static_cast<int>(std::floor((o.max.y - chf.bmin[1]) / ch));
  const size_t n = o.footprint.size() / 3;
  for (int z = z0; z <= z1; ++z) {
    const float pz = chf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs;
    for (int x = x0; x <= x1; ++x) {
      const float px = chf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs;
      // Inside the convex outline: on the same side of every edge.
      bool pos = false, neg = false;
      for (size_t i = 0; i < n; ++i) {
        const float* a = &o.footprint[i * 3];
        const float* b = &o.footprint[((i + 1) % n) * 3];
        const float c = (b[0] - a[0]) * (pz - a[2]) - (b[2] - a[2]) * (px - a[0]);
        pos = pos || c > 0.0f;
        neg = neg || c < 0.0f;
      }
      if (pos && neg) continue;
      const rcCompactCell& cell = chf.cells[x + z * chf.width];
      for (unsigned int i = cell.index, e = cell.index + cell.count; i < e; ++i) {
        const int y = chf.spans[i].y;
        if (y < ylo || y > yhi) continue;
        // A filled doorway array holds the areas from after the first, half-radius erosion. When
        // it is empty the radius was worn away in one go, and the current areas decide.
        const bool floor = doorway.empty() ? chf.areas[i] != RC_NULL_AREA : doorway[i] != RC_NULL_AREA;
        if (floor) chf.areas[i] = kOpeningArea;
      }
    }
  }
}

// Rasterising marks just the shell of a solid, which would leave its bottom face looking like
// floor inside. This adds one span per cell column from the lowest to the highest point inside all
// faces.
void NavMeshBuilder::fillConvex(Context& ctx, const Input& in, rcHeightfield& hf, int flagMergeThr) const {
  const float cs = hf.cs, ch = hf.ch;
  const int x0 = std::max(0, static_cast<int>(std::floor((in.min.x - hf.bmin[0]) / cs)));
  const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((in.max.x - hf.bmin[0]) / cs)));
  const int z0 = std::max(0, static_cast<int>(std::floor((in.min.z - hf.bmin[2]) / cs)));
  const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((in.max.z - hf.bmin[2]) / cs)));
  for (int z = z0; z <= z1; ++z) {
    const float cz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs;
    for (int x = x0; x <= x1; ++x) {
      const float cx = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs;
      // The vertical line through the cell's centre, clipped by every face.
      float lo = -1e30f, hi = 1e30f;
      for (const Plane& p : in.planes) {
        // Inside a face means n.y * y <= rhs. For a box from y = 0 to 2, the top face (n.y = 1, d
        // = -2) gives hi = 2 and the bottom face (n.y = -1, d = 0) gives lo = 0.
        const float rhs = -(p.n.x * cx + p.n.z * cz + p.d);
        if (std::abs(p.n.y) < 1e-6f) {
          if (rhs < 0.0f) lo = hi;  // outside this side face
        } else if (p.n.y > 0.0f) {
          hi = std::min(hi, rhs / p.n.y);
        } else {
          lo = std::max(lo, rhs / p.n.y);
        }
        if (lo >= hi) break;
      }
      if (lo >= hi) continue;
      // Rounds outwards to whole voxels: with voxels 0.2 high, a field starting at -0.1 and a
      // solid from 0 to 2, the span runs from floor(0.5) = 0 to ceil(10.5) = 11.
      int smin = static_cast<int>(std::floor((lo - hf.bmin[1]) / ch));
      int smax = static_cast<int>(std::ceil((hi - hf.bmin[1]) / ch));
      // Has to come before the clamping, which would otherwise pull a span from outside the field
      // onto its edge.
      if (smax < 0 || smin > RC_SPAN_MAX_HEIGHT) continue;
      smin = std::clamp(smin, 0, RC_SPAN_MAX_HEIGHT);
      smax = std::clamp(smax, smin + 1, RC_SPAN_MAX_HEIGHT);
      // The fill is null area, but Recast keeps the higher area when merged span tops lie within
      // the merge threshold, so a walkable top already voxelised stays walkable.
      rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), RC_NULL_AREA,
                flagMergeThr);
    }
  }
}

// Null with an empty err means that there is nothing to walk on; null with err set is a failure.
// The grid is checked and the mesh set up first, then the tiles are built in parallel, joined in
// order and digested.
dtNavMesh* NavMeshBuilder::build(NavBuildStats& stats, std::string& err) {
  auto t0 = std::chrono::steady_clock::now();
  stats = NavBuildStats{};
  err.clear();
  stats.digest = 14695981039346656037ull;
  for (const Input& in : meshes_) stats.triangles += static_cast<int>(in.areas.size());
  if (meshes_.empty()) return nullptr;

  Vec3 bmin = min_, bmax = max_;
  if (s_.hasBounds) {
    // The configured bounds can shrink the area but not enlarge it past the meshes.
    bmin = glm::max(bmin, s_.boundsMin);
    bmax = glm::min(bmax, s_.boundsMax);
    if (bmin.x >= bmax.x || bmin.y >= bmax.y || bmin.z >= bmax.z) return nullptr;
  }
  // Room above the highest surface for an agent to stand on it; below, half
  // a voxel, so that surfaces at whole voxel heights above the lowest one
  // come out at a steady half voxel up (see heightBias) rather than at
  // whichever side of a voxel rounding puts them.
  bmax.y += s_.agentHeight;
  // With voxels 0.2 high and the lowest floor at 0, the field starts at -0.1; the floor lies at
  // half a voxel, its span tops out at one, and the mesh comes out at 0.1, which is heightBias.
  bmin.y -= 0.5f * s_.cellHeight;

  const float cs = s_.cellSize;
  const int ts = s_.tileSize;
  // The tile count in floating point first: a huge floor must not overflow the grid's ints.
  const double tilesX = std::ceil(std::ceil((static_cast<double>(bmax.x) - bmin.x) / cs) / ts);
  const double tilesZ = std::ceil(std::ceil((static_cast<double>(bmax.z) - bmin.z) / cs) / ts);
  // Written as a negated comparison so that a NaN extent is refused too.
  if (!(tilesX * tilesZ <= static_cast<double>(1 << kMaxTileBits))) {
    char size[64];
    std::snprintf(size, sizeof size, "%.0f x %.0f", tilesX, tilesZ);
    err = std::string("navigation area too large: ") + size +
          " tiles (raise navigation.tileSize or cellSize, or set navigation.bounds)";
    return nullptr;
  }
  int gw = 0, gh = 0;
  rcCalcGridSize(&bmin.x, &bmax.x, cs, &gw, &gh);
  // Rounds up, so a partly used tile counts: 130 cells in tiles of 64 give (130 + 63) / 64 = 3.
  const int tw = (gw + ts - 1) / ts, th = (gh + ts - 1) / ts;
  stats.tilesX = tw;
  stats.tilesZ = th;

  int tileBits = 0;
  while ((1 << tileBits) < tw * th && tileBits <= kMaxTileBits) ++tileBits;
  if (tileBits > kMaxTileBits) {
    err = "navigation area too large: " + std::to_string(tw) + " x " + std::to_string(th) +
          " tiles (raise navigation.tileSize or cellSize, or set navigation.bounds)";
    return nullptr;
  }
  // Whatever the tiles don't need goes to polygons: 100 tiles take 7 bits (128 slots), leaving 15
  // bits, or 32768 polygons in each tile. With 32-bit refs the other 10 bits are the least that
  // Detour accepts for its salt.
  const int polyBits = 22 - tileBits;

  dtNavMeshParams params{};
  params.orig[0] = bmin.x;
  params.orig[1] = bmin.y;
  params.orig[2] = bmin.z;
  params.tileWidth = static_cast<float>(ts) * cs;
  params.tileHeight = static_cast<float>(ts) * cs;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  dtNavMesh* nav = dtAllocNavMesh();
  if (!nav || dtStatusFailed(nav->init(&params))) {
    dtFreeNavMesh(nav);
    err = "navigation mesh could not be set up";
    return nullptr;
  }

  // Every tile is built on its own (from the same read-only input) by
  // whichever thread takes it next; the tiles then join the mesh in order.
  const int count = tw * th;
  // The grid size is rounded to the nearest cell, so a strip narrower than half a cell has no
  // tiles at all.
  if (count == 0) {
    dtFreeNavMesh(nav);
    return nullptr;
  }
  // Sized once, before any thread starts: each worker writes just to the slot whose number it
  // drew, so the slots need no lock.
  std::vector<Tile> tiles(static_cast<size_t>(count));
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    Context ctx;
    // Tiles are taken in order and a tile taken is always built, so after a
    // failure every tile before it is built too: the error reported is the
    // first in order whatever the threads did.
    while (!failed) {
      const int i = next++;
      if (i >= count) break;
      const int tx = i % tw, tz = i / tw;
      const float tmin[3] = {bmin.x + static_cast<float>(tx * ts) * cs, bmin.y, bmin.z + static_cast<float>(tz * ts) * cs};
      const float tmax[3] = {bmin.x + static_cast<float>((tx + 1) * ts) * cs, bmax.y,
                             bmin.z + static_cast<float>((tz + 1) * ts) * cs};
      Tile& tile = tiles[static_cast<size_t>(i)];
      // The context serves many tiles, so a message left by one must not end up in another's
      // error.
      ctx.firstError.clear();
      try {
        buildTile(ctx, tx, tz, tmin, tmax, tile);
      } catch (const std::bad_alloc&) {
        // Nothing may leave a worker thread: the tile fails like any other.
        dtFree(tile.data);
        // Cleared after freeing, because the joining loop frees the data of the remaining slots
        // when a tile has failed.
        tile.data = nullptr;
        tile.outOfMemory = true;
      }
      if (tile.outOfMemory || !tile.err.empty()) failed = true;
    }
  };
  // hardware_concurrency may return 0 when the number is unknown.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  stats.threads = std::clamp(threads_ > 0 ? threads_ : cores, 1, count);
  {
    // The jthreads join when this block ends, after the calling thread has done its own share.
    // Nothing below may read the tiles before then.
    std::vector<std::jthread> helpers;
    helpers.reserve(static_cast<size_t>(stats.threads - 1));
    try {
      for (int i = 1; i < stats.threads; ++i) helpers.emplace_back(work);
    } catch (const std::system_error&) {
      // No more threads to be had: those started and this one do the rest.
    }
    stats.threads = static_cast<int>(helpers.size()) + 1;
    work();
  }

  auto freeTiles = [&](size_t from) {
    for (size_t i = from; i < tiles.size(); ++i) dtFree(tiles[i].data);
  };
  for (size_t i = 0; i < tiles.size(); ++i) {
    Tile& t = tiles[i];
    const int tx = static_cast<int>(i) % tw, tz = static_cast<int>(i) / tw;
    if (t.outOfMemory || !t.err.empty()) {
      err = t.outOfMemory ? "navigation tile " + std::to_string(tx) + "," + std::to_string(tz) + ": out of memory" : t.err;
      // Tiles before this one already belong to the mesh, which frees them itself; from here on
      // the slots still own their data.
      freeTiles(i);
      dtFreeNavMesh(nav);
      return nullptr;
    }
    if (!t.data) continue;
    // A tile with more polygons than the refs have numbers for can't be addressed.
    // DT_TILE_FREE_DATA hands the data to the mesh on success; if adding fails, the slot still
    // owns it.
    if (t.polys > params.maxPolys || dtStatusFailed(nav->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      err = "navigation tile " + std::to_string(tx) + "," + std::to_string(tz) + " could not be added (" +
            std::to_string(t.polys) + " polygons)";
      freeTiles(i);
      dtFreeNavMesh(nav);
      return nullptr;
    }
    ++stats.tiles;
    stats.polygons += t.polys;
  }
  // FNV-1a over the joined tiles in the mesh's own order, their links
  // between neighbours included.
  const dtNavMesh& joined = *nav;
  for (int i = 0; i < joined.getMaxTiles(); ++i) {
    const dtMeshTile* t = joined.getTile(i);
    if (!t || !t->header) continue;
    // The slot number goes in as well, so the same tiles in other slots give another digest.
    stats.digest = (stats.digest ^ static_cast<uint64_t>(i)) * 1099511628211ull;
    for (int k = 0; k < t->dataSize; ++k) stats.digest = (stats.digest ^ t->data[k]) * 1099511628211ull;
  }
  stats.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (stats.tiles == 0) {
    dtFreeNavMesh(nav);
    return nullptr;
  }
  return nav;
}

// Carries one tile from triangles to packed Detour data. Returning with neither data nor an error
// means that the tile holds no floor. It is const and writes just to its context and slot, which
// is what lets the workers share the builder.
void NavMeshBuilder::buildTile(Context& context, int tx, int tz, const float* tileMin, const float* tileMax, Tile& out) const {
  rcContext* ctx = &context;
  const float cs = s_.cellSize, ch = s_.cellHeight;
  // Roundings go against the agent: with voxels 0.2 high, a height of 1.9 needs 10 of them and a
  // climb of 0.5 gets 2.
  const int walkableHeight = static_cast<int>(std::ceil(s_.agentHeight / ch));
  const int walkableClimb = static_cast<int>(std::floor(s_.agentClimb / ch));
  // The small offset absorbs rounding noise: a quotient of 3.00001 gives 3 cells, not 4.
  const int walkableRadius = static_cast<int>(std::ceil(s_.agentRadius / cs - 1e-4f));
  // Each tile is voxelised with a margin of its neighbours' ground, so that erosion and regions at
  // its edge see the real surroundings and not a false wall. A radius of 3 cells gives a margin of
  // 6, and 64 cells become 76.
  const int border = walkableRadius + 3;
  const int size = s_.tileSize + border * 2;

  float bmin[3] = {tileMin[0] - static_cast<float>(border) * cs, tileMin[1], tileMin[2] - static_cast<float>(border) * cs};
  float bmax[3] = {tileMax[0] + static_cast<float>(border) * cs, tileMax[1], tileMax[2] + static_cast<float>(border) * cs};
  auto overlaps = [&](const Input& in) {
    return in.max.x >= bmin[0] && in.min.x <= bmax[0] && in.max.z >= bmin[2] && in.min.z <= bmax[2] && in.max.y >= bmin[1] &&
           in.min.y <= bmax[1];
  };
  auto fail = [&](const char* what) {
    out.err = std::string("navigation tile ") + std::to_string(tx) + "," + std::to_string(tz) + ": " + what +
              (context.firstError.empty() ? "" : " (" + context.firstError + ")");
  };

  RcPtr<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
  if (!hf.p || !rcCreateHeightfield(ctx, *hf, size, size, bmin, bmax, cs, ch)) return fail("out of memory");
  bool any = false;
  for (const Input& in : meshes_) {
    if (!overlaps(in)) continue;
    any = true;
    if (!rcRasterizeTriangles(ctx, in.verts.data(), static_cast<int>(in.verts.size() / 3), in.tris.data(), in.areas.data(),
                              static_cast<int>(in.areas.size()), *hf, walkableClimb))
      return fail("could not voxelise the surfaces");
    // The hollow of a shape lower than half the agent is too low to stand in, so it needs no
    // filling.
    if (in.convex && in.max.y - in.min.y >= s_.agentHeight * 0.5f) fillConvex(context, in, *hf, walkableClimb);
  }
  if (!any) return;

  // This filter can make spans walkable, such as kerbs within the climb, while the next two take
  // walkable spans away; it goes first so that they judge its result as well.
  rcFilterLowHangingWalkableObstacles(ctx, walkableClimb, *hf);
  rcFilterLedgeSpans(ctx, walkableHeight, walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(ctx, walkableHeight, *hf);

  RcPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf.p || !rcBuildCompactHeightfield(ctx, walkableHeight, walkableClimb, *hf, *chf))
    return fail("could not compact the voxels");
  if (chf->spanCount == 0) return;

  // Obstacles: nothing under or on them is walked on.
  for (const Input& in : meshes_) {
    if (in.walkable || in.footprint.size() < 9 || !overlaps(in)) continue;
    // The cut starts one climb below the obstacle, so it takes the floor beneath it too. It comes
    // before the erosion, which then keeps the agent's radius from obstacles as it does from
    // walls.
    rcMarkConvexPolyArea(ctx, in.footprint.data(), static_cast<int>(in.footprint.size() / 3), in.min.y - s_.agentClimb, in.max.y,
                         RC_NULL_AREA, *chf);
  }
  // Doorways keep half the agent's radius from their frames (a frame is
  // brushed, not walked through; a door just wide enough stays passable):
  // the floor worn away by half the radius is kept for them first.
  bool doors = false;
  for (const Opening& o : openings_)
    doors = doors || (o.footprint.size() >= 9 && o.max.x + s_.agentRadius >= bmin[0] && o.min.x - s_.agentRadius <= bmax[0] &&
                      o.max.z + s_.agentRadius >= bmin[2] && o.min.z - s_.agentRadius <= bmax[2]);
  std::vector<unsigned char> doorway;
  // Half the radius, rounded up: 3 cells are worn away as 2 and then 1. A radius of 1 can't be
  // split, so the single erosion below is used and doorway stays empty.
  const int doorRadius = doors ? (walkableRadius + 1) / 2 : 0;
  if (doorRadius > 0 && doorRadius < walkableRadius) {
    if (!rcErodeWalkableArea(ctx, doorRadius, *chf)) return fail("could not keep the agent radius from walls");
    doorway.assign(chf->areas, chf->areas + chf->spanCount);
    if (!rcErodeWalkableArea(ctx, walkableRadius - doorRadius, *chf))
      return fail("could not keep the agent radius from walls");
  } else if (!rcErodeWalkableArea(ctx, walkableRadius, *chf)) {
    return fail("could not keep the agent radius from walls");
  }
  // The floor under a door is floor of an area of its own.
  if (doors)
    for (const Opening& o : openings_) markOpening(o, doorway, *chf);
  // The areas must be final here: a region doesn't cross from one area to another, which gives the
  // floor under doors polygons of its own.
  if (!rcBuildDistanceField(ctx, *chf)) return fail("could not build the distance field");
  // Region sizes are counted in cells: with cells of 0.25, islands under 1 square unit are 16
  // cells and the merging limit of 4 square units is 64.
  const int minRegion = static_cast<int>(std::lround(1.0f / (cs * cs)));
  const int mergeRegion = static_cast<int>(std::lround(4.0f / (cs * cs)));
  // Cells in the margin become border regions, which leave no contours, so neighbouring tiles
  // don't overlap.
  if (!rcBuildRegions(ctx, *chf, border, minRegion, mergeRegion)) return fail("could not split the floor into regions");

  RcPtr<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  const int maxEdge = static_cast<int>(12.0f / cs);
  // Outlines may stray 0.2 from the voxels' edge: fewer, larger polygons to walk through.
  const float maxError = std::clamp(0.2f / cs, 1.1f, 3.0f);
  if (!cset.p || !rcBuildContours(ctx, *chf, maxError, maxEdge, *cset, RC_CONTOUR_TESS_WALL_EDGES))
    return fail("could not trace contours");
  if (cset->nconts == 0) return;

  RcPtr<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh.p || !rcBuildPolyMesh(ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh)) return fail("could not build polygons");
  if (pmesh->npolys == 0) return;
  RcPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  // Heights are sampled every 6 cells and may stray from the voxels by one voxel's height.
  if (!dmesh.p || !rcBuildPolyMeshDetail(ctx, *pmesh, *chf, cs * 6.0f, ch, *dmesh)) return fail("could not build surface detail");

  // Floor under doors starts out walkable like the rest; NavDoors::attach closes it afterwards for
  // the doors standing shut.
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA || pmesh->areas[i] == kOpeningArea ? kWalkFlag : 0;

  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  p.tileX = tx;
  // Detour's tile y is the grid row along z.
  p.tileY = tz;
  p.tileLayer = 0;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  // These three are in world units, unlike the voxel counts used above.
  p.walkableHeight = s_.agentHeight;
  p.walkableRadius = s_.agentRadius;
  p.walkableClimb = s_.agentClimb;
  p.cs = cs;
  p.ch = ch;
  p.buildBvTree = true;
  // Detour allocates the data, so it has to be released with dtFree or handed to the mesh.
  if (!dtCreateNavMeshData(&p, &out.data, &out.size)) return fail("could not pack the tile");
  out.polys = pmesh->npolys;
}

}  // namespace zirna

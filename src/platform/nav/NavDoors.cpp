/*
 * Ties recorded doors to the mesh polygons beneath them and switches those polygons' walk flag as
 * the doors move. A door's pose when it is added is its shut pose; attaching gathers the polygons
 * of the opening area whose centre lies in its outline and sets their first state; each update
 * then compares poses and touches the mesh just where a state changed. Doors must be added before
 * attaching, and the stored polygon refs hold for that one mesh.
 */
#include "platform/nav/NavDoors.h"

#include <DetourNavMesh.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavSurface.h"

namespace zirna {

namespace {

// A door moved this far, or turned this much, from where it stood shut is open.
constexpr float kMoved = 0.05f;
constexpr float kTurnedHalfCos = 0.99905f;  // cos(2.5°): quaternions turned 5° apart

// Either winding works, since a point is outside when the edges disagree on its side; one within
// the tolerance of an edge counts as inside.
bool insideConvex(const std::vector<Vec2>& poly, const Vec2& p) {
  bool pos = false, neg = false;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2& a = poly[i];
    const Vec2& b = poly[(i + 1) % poly.size()];
    const float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    pos = pos || c > 1e-6f;
    neg = neg || c < -1e-6f;
  }
  return !(pos && neg);
}

}  // namespace

void NavDoors::add(NavSurface& surface, std::vector<Vec2> outline) {
  Door d;
  d.surface = Ref<NavSurface>(&surface);
  d.outline = std::move(outline);
  d.position = surface.transform().position();
  d.rotation = surface.transform().rotation();
  doors_.push_back(std::move(d));
}

void NavDoors::attach(dtNavMesh& mesh) {
  const dtNavMesh& m = mesh;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    if (!tile || !tile->header) continue;
    const dtPolyRef base = m.getPolyRefBase(tile);
    for (int k = 0; k < tile->header->polyCount; ++k) {
      const dtPoly& p = tile->polys[k];
      if (p.getArea() != NavMeshBuilder::kOpeningArea || p.getType() != DT_POLYTYPE_GROUND || p.vertCount == 0) continue;
      Vec2 c(0.0f);
      for (int v = 0; v < p.vertCount; ++v) c += Vec2(tile->verts[p.verts[v] * 3], tile->verts[p.verts[v] * 3 + 2]);
      c /= static_cast<float>(p.vertCount);
      // Where outlines overlap, the door added first takes the polygon, so no two doors fight over
      // its flags.
      for (Door& d : doors_)
        if (insideConvex(d.outline, c)) {
          d.polys.push_back(base | static_cast<dtPolyRef>(k));
          break;
        }
    }
  }
  for (Door& d : doors_) apply(mesh, d, shut(d));
}

bool NavDoors::shut(const Door& d) {
  const NavSurface* s = d.surface.get();
  if (!s || !s->isActiveAndEnabled()) return false;
  const Transform& t = s->transform();
  const Vec3 moved = t.position() - d.position;
  if (glm::dot(moved, moved) > kMoved * kMoved) return false;
  // The absolute value is needed because q and -q are the same rotation.
  return std::abs(glm::dot(t.rotation(), d.rotation)) >= kTurnedHalfCos;
}

void NavDoors::apply(dtNavMesh& mesh, Door& d, bool closed) {
  d.closed = closed;
  // With no flag set, a polygon matches no include mask of a Detour query filter.
  for (uint64_t ref : d.polys) mesh.setPolyFlags(static_cast<dtPolyRef>(ref), closed ? 0 : NavMeshBuilder::kWalkFlag);
}

bool NavDoors::update(dtNavMesh& mesh) {
  bool changed = false;
  for (Door& d : doors_) {
    const bool now = shut(d);
    if (now == d.closed) continue;
    apply(mesh, d, now);
    changed = true;
  }
  return changed;
}

size_t NavDoors::closedCount() const {
  size_t n = 0;
  for (const Door& d : doors_) n += d.closed ? 1 : 0;
  return n;
}

}  // namespace zirna

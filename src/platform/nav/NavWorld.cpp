/*
 * Owns the navigation mesh and ties its users together: rebuild() turns surfaces into a mesh,
 * hands it to the queries, the doors and the crowd, and frees the old one. Loading a scene only
 * marks a build as pending; the next frame's update or query, whichever comes first, carries it
 * out. Each update then settles the doors before the crowd moves, so agents walk on the current
 * floor.
 */
#include "platform/nav/NavWorld.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <limits>

#include "platform/core/World.h"
#include "platform/scene/AssetLibrary.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavColliderShapes.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavQueries.h"
#include "platform/nav/NavSurface.h"

namespace zirna {

// queries_ keeps a reference to settings_, so it sees later changes without being told; settings_
// must therefore be declared before it and outlive it.
NavWorld::NavWorld(World& world)
    : world_(world),
      queries_(std::make_unique<NavQueries>(settings_)),
      crowd_(std::make_unique<NavCrowd>(world, *this, *queries_)) {
  // pending_ starts true, so a build follows on a later frame even if no scene is loaded.
  pendingFrame_ = world.time().frameCount();
}

NavWorld::~NavWorld() {
  // The crowd and the searches go before the mesh they use.
  crowd_.reset();
  // The searches point into the mesh but do not own it, so it is freed separately and last.
  queries_.reset();
  dtFreeNavMesh(mesh_);
}

bool NavWorld::hasNavMesh() const { return mesh_ != nullptr; }
size_t NavWorld::agentCount() const { return crowd_->agentCount(); }
int NavWorld::crowdCapacity() const { return crowd_->capacity(); }
int NavWorld::crowdAgentsInUse() const { return crowd_->agentsInUse(); }

// --- building ------------------------------------------------------------------

namespace {
// Returns a reference, so the fallback is a static null value that outlives the call; fromJson
// reads null as all defaults.
const nlohmann::ordered_json& navBlock(const nlohmann::ordered_json& settings) {
  static const nlohmann::ordered_json kNone;
  return settings.is_object() && settings.contains("navigation") ? settings["navigation"] : kNone;
}
}  // namespace

// A dry run that leaves settings_ untouched and reports just the first error, while sceneLoaded
// logs them all.
bool NavWorld::checkSettings(const nlohmann::ordered_json& settings, std::string& err) const {
  std::vector<std::string> errors;
  NavSettings::fromJson(navBlock(settings), "/settings/navigation", errors);
  if (errors.empty()) return true;
  err = errors.front();
  return false;
}

void NavWorld::sceneLoaded(const nlohmann::ordered_json& settings) {
  std::vector<std::string> errors;
  // Replaces the settings whole: a scene without a block goes back to the defaults instead of
  // keeping the last scene's values.
  settings_ = NavSettings::fromJson(navBlock(settings), world_.assets().scenePath(world_.activeScene()) + ": /settings/navigation", errors);
  for (const std::string& e : errors) world_.logError(e);
  // The scene's objects become active after this call; build once they are.
  pending_ = true;
  pendingFrame_ = world_.time().frameCount();
}

// After a load in frame 120, queries in that frame still see the previous mesh or none; the first
// call in frame 121 builds.
void NavWorld::ensureBuilt() {
  if (pending_ && world_.time().frameCount() != pendingFrame_) rebuild();
}

// Gathers the surfaces, builds the new mesh beside the old one, then swaps them. If the build
// fails the old mesh is dropped all the same, and queries find nothing until a later build works.
bool NavWorld::rebuild() {
  pending_ = false;
  NavMeshBuilder builder(settings_);
  builder.setThreads(buildThreads_);
  std::vector<NavSurface*> surfaces;
  world_.findAll(surfaces);
  doors_.clear();
  std::vector<NavColliderShapes::Shape> shapes;
  std::vector<Vec3> corners;
  for (NavSurface* ns : surfaces) {
    if (!ns->enabled()) continue;
    const MeshFilter* mf = ns->getComponent<MeshFilter>();
    // `opens` is tested first, so a door is described by its colliders even if it has a
    // MeshFilter. Obstacles come here only when they lack one.
    if (ns->opens || (!mf && !ns->walkable)) {
      shapes.clear();
      NavColliderShapes::gather(ns->gameObject(), shapes);
      if (shapes.empty()) {
        world_.logError(world_.describe(*ns) + " has no collider on its object or children; it is left out of the navigation mesh");
        continue;
      }
      if (ns->opens) {
        corners.clear();
        NavColliderShapes::corners(shapes, corners);
        // All the door's shapes go into one opening, and the value addOpening returns links it to
        // the surface.
        doors_.add(*ns, builder.addOpening(corners));
      } else {
        for (const NavColliderShapes::Shape& sh : shapes) builder.addMesh(*sh.mesh, sh.toWorld, false);
      }
      continue;
    }
    if (!mf) {
      world_.logError(world_.describe(*ns) + " has no MeshFilter; it is left out of the navigation mesh");
      continue;
    }
    builder.addMesh(mf->mesh(), ns->transform().localToWorld(), ns->walkable);
  }
  std::string err;
  dtNavMesh* mesh = builder.build(stats_, err);
  if (!err.empty()) world_.logError("navigation mesh not built: " + err);

  // The crowd must let go before reset() frees the search and the old mesh is deleted below, or it
  // would hold dangling pointers.
  crowd_->leaveMesh();
  // A null mesh counts as success here, so a failed build is not also logged as lack of memory.
  if (!queries_->reset(mesh, builder.heightBias())) {
    world_.logError("navigation mesh not built: out of memory for path searches");
    dtFreeNavMesh(mesh);
    mesh = nullptr;
  }
  // Only now is the old mesh free of users: the crowd has left it and the queries have moved on.
  dtFreeNavMesh(mesh_);
  mesh_ = mesh;
  if (mesh_) {
    doors_.attach(*mesh_);
    // Sizes the crowd's grid of neighbours (cells three times this wide).
    crowd_->start(settings_.maxAgents, std::max(1.5f, settings_.agentRadius));
  }
  if (auto* t = world_.trace()) t->event("nav", {{"op", "build"}, {"tiles", stats_.tiles}, {"polygons", stats_.polygons}});
  crowd_->putBack();
  return mesh_ != nullptr;
}

// --- the frame -------------------------------------------------------------------

void NavWorld::update(float dt) {
  ensureBuilt();
  // Doors that opened or shut since the last frame: the floor under them
  // changes, so what was found on it is looked for again, and paths that
  // stopped short may now go further (or less far).
  if (mesh_ && doors_.update(*mesh_)) {
    queries_->forget();
    crowd_->floorChanged();
  }
  crowd_->step(dt);
}

// --- queries ---------------------------------------------------------------------

bool NavWorld::samplePosition(const Vec3& near, float maxDist, Vec3& out) {
  ensureBuilt();
  return queries_->samplePosition(near, maxDist, out);
}

bool NavWorld::findPath(const Vec3& from, const Vec3& to, NavPath& out) {
  ensureBuilt();
  return queries_->findPath(from, to, out);
}

// A partial path also gives infinity, so a dead end never looks shorter than a real route. Corners
// (0,0,0), (3,0,0), (3,0,4) give 7.
float NavWorld::pathLength(const Vec3& from, const Vec3& to) {
  NavPath p;
  if (!findPath(from, to, p) || p.status != NavPathStatus::Complete) return std::numeric_limits<float>::infinity();
  return p.length();
}

bool NavWorld::raycast(const Vec3& from, const Vec3& to, NavHit& hit) {
  ensureBuilt();
  return queries_->raycast(from, to, hit);
}

}  // namespace zirna

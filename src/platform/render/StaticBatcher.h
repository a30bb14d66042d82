#pragma once
// Static surfaces merged into few draw calls. Mesh and model renderers
// marked `static` (their object never moves, their mesh and look never
// change while they are enabled) are joined, per cell of the scene's
// `batchCell` grid (4 m by default; see RenderSettings) and per material,
// into one mesh in world space: a room's walls, floor and
// furniture that share a wallpaper or a wood are drawn with one call. Each
// material's `tile` is written into the merged mesh's first UV set, so walls
// of different lengths still share one batch.
//
// Shadows are cast by merged meshes of their own, one per kCasterCells
// cells across for every opaque lit static piece whatever its material (a
// caster takes no lights, so it can be larger), and one for the small
// pieces apart (a piece whose bounds are under kSmallCaster across), which
// cast into spot and directional shadow maps but not into the point lights'
// cube maps.
//
// A piece larger than a cell (its bounds' half diagonal longer than the
// cell's longest side: a long outer wall, a fence, the lawn) is merged with
// the other large pieces of its look on a grid kBigCells times as coarse,
// not with a room's pieces (that would stretch the room's bounds over the
// lights of other rooms); translucent and skinned
// parts are never merged: they are drawn one by one as before.
//
// Where the level has rooms (see RoomGraph), no merged mesh mixes pieces of
// different rooms: each is merged with the pieces that lie in the same rooms
// (a wall between the hall and the kitchen with the other walls between
// them), so a room not seen takes its merged meshes with it.
//
// The merge is made again, whole, whenever a static renderer is enabled or
// disabled (the render system counts those changes), never in a steady frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mesh/Mesh.h"
#include "platform/render/Material.h"
#include "platform/render/RoomGraph.h"

namespace zirna {

class RenderSystem;

struct StaticBatch {
  Material material;  // the pieces' common look, tile 1 (their tiles are in the UVs)
  std::shared_ptr<const Mesh> mesh;  // in world space
  int pieces = 0;                    // mesh and model parts merged into it
  RoomGraph::Mask rooms = RoomGraph::kAll;  // the rooms its pieces lie in
};

struct StaticCasters {
  std::shared_ptr<const Mesh> mesh;  // positions in world space
  bool small = false;                // small pieces: no point-light shadows
  int pieces = 0;
  RoomGraph::Mask rooms = RoomGraph::kAll;
};

class StaticBatcher {
 public:
  // Pieces whose bounds are smaller than this across cast no shadow into a point light's cube.
  static constexpr float kSmallCaster = 0.3f;
  // Large pieces are merged on a grid this many cells across.
  static constexpr float kBigCells = 4.0f;
  // Casters are merged on a grid this many cells across (they take no lights).
  static constexpr float kCasterCells = 2.0f;

  // Merges again if the render system's static renderers changed since the
  // last merge; true if it did.
  bool update(const RenderSystem& rs);
  const std::vector<StaticBatch>& batches() const { return batches_; }
  const std::vector<StaticCasters>& casters() const { return casters_; }
  // Changes each time the merge is made again.
  uint64_t generation() const { return generation_; }

  // Whether a part with this look is merged when its renderer is static.
  static bool merges(const Material& m, bool skinned) { return !m.translucent() && !skinned; }
  // Whether two looks draw the same once their tiles are in the UVs.
  static bool sameLook(const Material& a, const Material& b);

 private:
  uint64_t seen_ = ~uint64_t(0);
  uint64_t generation_ = 0;
  std::vector<StaticBatch> batches_;
  std::vector<StaticCasters> casters_;
};

}  // namespace zirna

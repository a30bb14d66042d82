#include "platform/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/model/ModelRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace zirna {

namespace {

// One mesh or model part to merge, where it lies and how it looks.
struct Piece {
  std::shared_ptr<const Mesh> keep;
  const Mesh* mesh;
  const Material* material;
  Mat4 model;
  RoomGraph::Mask rooms = RoomGraph::kAll;
};

// Appends `p` to `out` in world space; `look` false keeps only what depth needs.
void append(Mesh& out, const Piece& p, bool look) {
  const Mesh& m = *p.mesh;
  const uint32_t base = static_cast<uint32_t>(out.positions.size());
  const glm::mat3 rot(p.model);
  const glm::mat3 normalMat = glm::transpose(glm::inverse(rot));
  const bool mirrored = glm::determinant(rot) < 0.0f;
  const size_t n = m.positions.size();
  for (const Vec3& v : m.positions) out.positions.push_back(Vec3(p.model * Vec4(v, 1.0f)));
  if (look) {
    const Vec2 tile = p.material->tile;
    const std::vector<Vec4> tangents = m.tangentsOrMade();
    for (size_t i = 0; i < n; ++i) {
      const Vec3 nn = i < m.normals.size() ? normalMat * m.normals[i] : Vec3(0.0f, 1.0f, 0.0f);
      out.normals.push_back(glm::dot(nn, nn) > 1e-20f ? glm::normalize(nn) : nn);
      const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0.0f);
      out.uvs.push_back(uv * tile);
      // The second set is read as it stands (the first set, untiled, where a mesh has none).
      out.uvs2.push_back(i < m.uvs2.size() ? m.uvs2[i] : uv);
      const Vec4 t = i < tangents.size() ? tangents[i] : Vec4(1.0f, 0.0f, 0.0f, 1.0f);
      out.tangents.push_back(Vec4(rot * Vec3(t), t.w));
    }
  }
  // A mirrored piece turns its triangles round, so all of them face out the same way.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    out.indices.insert(out.indices.end(), {base + a, mirrored ? base + c : base + b, mirrored ? base + b : base + c});
  }
}

float worldRadius(const Mesh& m, const Mat4& model) {
  const Bounds b = m.bounds();
  const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  return glm::length(b.size()) * 0.5f * scale;
}

// The rooms a piece's box in world space lies in.
RoomGraph::Mask roomsOf(const RoomGraph& rooms, const Mesh& m, const Mat4& model) {
  if (rooms.empty()) return RoomGraph::kAll;
  const Bounds w = m.bounds().transformed(model);
  return rooms.roomsOf(w.min, w.max);
}

using Cell = std::tuple<int, int, int>;

Cell cellOf(const Mesh& m, const Mat4& model, const Vec3& size) {
  const Vec3 c = Vec3(model * Vec4(m.bounds().center(), 1.0f)) / size;
  return {static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)), static_cast<int>(std::floor(c.z))};
}

}  // namespace

bool StaticBatcher::sameLook(const Material& a, const Material& b) {
  return a.color == b.color && a.image == b.image && a.texture == b.texture && a.emissive == b.emissive &&
         a.unlit == b.unlit && a.normalImage == b.normalImage && a.roughnessImage == b.roughnessImage &&
         a.lightImage == b.lightImage && a.roughness == b.roughness;
}

bool StaticBatcher::update(const RenderSystem& rs) {
  if (seen_ == rs.staticVersion()) return false;
  seen_ = rs.staticVersion();
  ++generation_;
  batches_.clear();
  casters_.clear();

  const Vec3 cellSize = rs.settings().batchCell;
  const float loneRadius = std::max({cellSize.x, cellSize.y, cellSize.z});
  std::vector<Piece> pieces;
  for (const MeshRenderer* r : rs.renderers()) {
    if (!r->isStatic) continue;
    const MeshFilter* f = r->filter();
    if (!f) continue;
    std::shared_ptr<const Mesh> mesh = f->sharedMesh();
    if (mesh && merges(r->material, mesh->skinned()))
      pieces.push_back(Piece{mesh, mesh.get(), &r->material, r->transform().localToWorld(), RoomGraph::kAll});
  }
  for (ModelRenderer* r : rs.modelRenderers()) {
    if (!r->isStatic || !r->model()) continue;
    r->updatePose();
    const Model& m = *r->model();
    const Mat4 base = r->modelMatrix();
    for (size_t i = 0; i < m.parts.size(); ++i) {
      const ModelPart& p = m.parts[i];
      if (!p.mesh || !r->shows(i) || !merges(r->material(i), p.skinned())) continue;
      pieces.push_back(Piece{p.mesh, p.mesh.get(), &r->material(i), base * r->partMatrix(i), RoomGraph::kAll});
    }
  }

  // Looks in the order first met, so the batches come out the same each time.
  std::vector<const Material*> looks;
  auto lookIndex = [&](const Material& m) {
    for (size_t i = 0; i < looks.size(); ++i)
      if (sameLook(*looks[i], m)) return static_cast<int>(i);
    looks.push_back(&m);
    return static_cast<int>(looks.size() - 1);
  };
  // (rooms, big, cell, look) -> pieces drawn; (rooms, big, cell, small) -> pieces cast.
  std::map<std::tuple<RoomGraph::Mask, bool, Cell, int>, std::vector<const Piece*>> drawn;
  std::map<std::tuple<RoomGraph::Mask, bool, Cell, bool>, std::vector<const Piece*>> cast;
  for (Piece& p : pieces) {
    p.rooms = roomsOf(rs.rooms(), *p.mesh, p.model);
    const float radius = worldRadius(*p.mesh, p.model);
    const bool big = radius > loneRadius;
    const Cell cell = cellOf(*p.mesh, p.model, big ? cellSize * kBigCells : cellSize);
    drawn[{p.rooms, big, cell, lookIndex(*p.material)}].push_back(&p);
    // Casters need no lights: they are merged over a coarser grid, or where
    // there are rooms, by the first room they lie in (a caster then lies in
    // the rooms of all its pieces).
    if (p.material->unlit) continue;
    const bool small = 2.0f * radius < kSmallCaster;
    if (p.rooms != RoomGraph::kAll)
      cast[{p.rooms & (~p.rooms + 1), false, Cell{}, small}].push_back(&p);
    else
      cast[{p.rooms, big, cellOf(*p.mesh, p.model, cellSize * (big ? kBigCells : kCasterCells)), small}].push_back(&p);
  }
  for (const auto& [key, list] : drawn) {
    auto mesh = std::make_shared<Mesh>();
    for (const Piece* p : list) append(*mesh, *p, true);
    StaticBatch b;
    b.material = *list.front()->material;
    b.material.tile = Vec2(1.0f);
    b.mesh = std::move(mesh);
    b.pieces = static_cast<int>(list.size());
    b.rooms = std::get<0>(key);
    batches_.push_back(std::move(b));
  }
  for (const auto& [key, list] : cast) {
    auto mesh = std::make_shared<Mesh>();
    RoomGraph::Mask rooms = 0;
    for (const Piece* p : list) {
      append(*mesh, *p, false);
      rooms |= p->rooms;
    }
    casters_.push_back(StaticCasters{std::move(mesh), std::get<3>(key), static_cast<int>(list.size()), rooms});
  }
  return true;
}

}  // namespace zirna

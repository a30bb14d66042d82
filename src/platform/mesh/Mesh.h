#pragma once
// Triangle meshes: the procedural shapes the game's rooms and props are made
// of (box, plane, cylinder, sphere, capsule), OBJ files and the parts of
// models. Shared between the renderer, the physics (mesh colliders, fitted
// boxes) and the navmesh.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"

namespace zirna {

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  // The box round this one's eight corners taken through `toWorld`.
  Bounds transformed(const Mat4& toWorld) const;
};

class Mesh {
 public:
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
  // Optional, for models: tangents (xyz, w the bitangent's sign), a second
  // UV set (light maps), and up to four joints with their weights a vertex.
  std::vector<Vec4> tangents;
  std::vector<Vec2> uvs2;
  std::vector<std::array<uint16_t, 4>> joints;
  std::vector<Vec4> weights;

  Bounds bounds() const;
  size_t triangleCount() const { return indices.size() / 3; }
  bool skinned() const { return !joints.empty() && joints.size() == positions.size() && weights.size() == positions.size(); }
  // Tangents from the UVs, for meshes made without them (normal maps need them).
  void computeTangents();
  // The same, for a mesh that cannot be changed: its tangents, or ones made from its UVs.
  std::vector<Vec4> tangentsOrMade() const;

  // Unit shapes centred on the origin, sized like the game's primitives:
  // box 1x1x1, plane 10x10 facing +Y, cylinder 1 wide 2 tall, sphere 1 wide,
  // capsule 1 wide 2 tall.
  static std::shared_ptr<const Mesh> box(const Vec3& size = Vec3(1.0f));
  static std::shared_ptr<const Mesh> plane(float width = 10.0f, float depth = 10.0f);
  static std::shared_ptr<const Mesh> cylinder(float radius = 0.5f, float height = 2.0f, int segments = 20);
  static std::shared_ptr<const Mesh> sphere(float radius = 0.5f, int rings = 12, int segments = 20);
  static std::shared_ptr<const Mesh> capsule(float radius = 0.5f, float height = 2.0f, int rings = 6, int segments = 20);
  // Wavefront OBJ (positions, normals, uvs; faces triangulated). nullptr and `err` on failure.
  static std::shared_ptr<const Mesh> loadObj(const std::string& path, std::string& err);
};

}  // namespace zirna

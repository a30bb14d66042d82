#pragma once
// Builds the physics shapes of colliders at a given scale, with the exact
// shape rays are tested against; triangle meshes are shared between the
// colliders that use the same mesh. Internal to the physics module.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/physics/ColliderShape.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace zirna::physics {

struct ColliderProxy;

class ShapeFactory {
 public:
  ShapeFactory();
  ~ShapeFactory();
  ShapeFactory(const ShapeFactory&) = delete;
  ShapeFactory& operator=(const ShapeFactory&) = delete;

  // Fills p.shape and p.ray for `desc` at `scale`; a concave mesh becomes its
  // convex hull unless `allowConcave`. False with `why` if there is no shape.
  bool build(const ColliderShape& desc, const Vec3& scale, bool allowConcave, ColliderProxy& p, std::string& why);
  // Frees p.shape (and its share of a triangle mesh).
  void release(ColliderProxy& p);

 private:
  struct MeshEntry;
  bool buildHull(const Mesh& mesh, const Vec3& scale, ColliderProxy& p, std::string& why);
  std::unordered_map<const Mesh*, std::unique_ptr<MeshEntry>> meshes_;
};

}  // namespace zirna::physics

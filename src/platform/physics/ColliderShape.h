#pragma once
// A collider's shape in its object's own space, before the object's scale:
// what the physics builds its shape from and what the world bounds are
// worked out from.
#include <cstdint>
#include <memory>

#include "platform/core/MathUtil.h"
#include "platform/mesh/Mesh.h"

namespace zirna {

struct ColliderShape {
  enum class Kind : uint8_t { None, Box, Sphere, Capsule, ConvexMesh, ConcaveMesh };
  Kind kind = Kind::None;
  Vec3 center{0.0f};
  Vec3 size{1.0f};      // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule, end to end
  int axis = 1;         // capsule: 0 = X, 1 = Y, 2 = Z
  std::shared_ptr<const Mesh> mesh;  // mesh kinds
};

}  // namespace zirna

#pragma once
// The solid shapes of an object and its children, taken from their
// colliders, as meshes placed in the world: what a navigation obstacle
// without a mesh of its own stands for. Trigger colliders, switched-off
// colliders and inactive children are left out, and so is any child with a
// navigation surface of its own (it stands for itself).
#include <memory>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/mesh/Mesh.h"

namespace zirna {

class GameObject;

class NavColliderShapes {
 public:
  struct Shape {
    std::shared_ptr<const Mesh> mesh;
    Mat4 toWorld{1.0f};
  };

  // Appends the shapes of `root` and its children to `out`.
  static void gather(const GameObject& root, std::vector<Shape>& out);
  // Every corner of those shapes, in the world.
  static void corners(const std::vector<Shape>& shapes, std::vector<Vec3>& out);
};

}  // namespace zirna

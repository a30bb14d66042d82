/*
 * Walks an object tree depth first and turns its solid colliders into meshes, each paired with a
 * world matrix. Spheres and capsules are stood in for by boxes around them. The corner pass then
 * needs only that list, not the objects.
 */
#include "platform/nav/NavColliderShapes.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderShape.h"

namespace zirna {

namespace {

void shapesOf(const GameObject& o, std::vector<NavColliderShapes::Shape>& out) {
  std::vector<Collider*> colliders;
  o.getComponents(colliders);
  for (const Collider* c : colliders) {
    if (!c->enabled() || c->isTrigger()) continue;
    const ColliderShape s = c->shape();
    Mat4 at = glm::translate(c->transform().localToWorld(), s.center);
    std::shared_ptr<const Mesh> mesh;
    switch (s.kind) {
      case ColliderShape::Kind::Box: mesh = Mesh::box(s.size); break;
      case ColliderShape::Kind::Sphere: mesh = Mesh::box(Vec3(2.0f * s.radius)); break;
      case ColliderShape::Kind::Capsule: {
        Vec3 size(2.0f * s.radius);
        // A bad axis falls back to y. Radius 0.5 and height 2 give 1 x 2 x 1; height 0.5 is raised
        // to 1.
        size[s.axis >= 0 && s.axis < 3 ? s.axis : 1] = std::max(s.height, 2.0f * s.radius);
        mesh = Mesh::box(size);
        break;
      }
      case ColliderShape::Kind::ConvexMesh:
      case ColliderShape::Kind::ConcaveMesh: mesh = s.mesh; break;
      case ColliderShape::Kind::None: break;
    }
    // Keeps null meshes out of the list, as corners() dereferences each one unchecked.
    if (mesh) out.push_back({std::move(mesh), at});
  }
}

void walk(const GameObject& o, bool root, std::vector<NavColliderShapes::Shape>& out) {
  if (!o.activeInHierarchy()) return;
  // The root is exempt, or gathering from an object with its own surface would yield nothing.
  if (!root && o.getComponent<NavSurface>()) return;
  shapesOf(o, out);
  for (const GameObject* child : o.children()) walk(*child, false, out);
}

}  // namespace

void NavColliderShapes::gather(const GameObject& root, std::vector<Shape>& out) { walk(root, true, out); }

void NavColliderShapes::corners(const std::vector<Shape>& shapes, std::vector<Vec3>& out) {
  for (const Shape& s : shapes)
    for (const Vec3& p : s.mesh->positions) out.push_back(Vec3(s.toWorld * Vec4(p, 1.0f)));
}

}  // namespace zirna

/*
 * Describes a collider whose geometry comes from the MeshFilter on the same object, as a convex or
 * concave mesh kind. Changing the convex flag reports a shape change.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/World.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void MeshCollider::setConvex(bool on) {
  if (convex_ == on) return;
  convex_ = on;
  shapeChanged();
}

ColliderShape MeshCollider::shape(std::string* problem) const {
  ColliderShape s;
  s.center = center();
  const MeshFilter* mf = getComponent<MeshFilter>();
  if (!mf) {
    // The kind is still None here, which tells the caller there is no shape; the reason is written
    // only if asked for.
    if (problem) *problem = "has no MeshFilter on its object to take its mesh from";
    return s;
  }
  s.mesh = mf->sharedMesh();
  s.kind = convex_ ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::ConcaveMesh;
  return s;
}

void MeshCollider::registerClass(ClassRegistry& r) {
  r.add<MeshCollider, Collider>("MeshCollider")
      .property<bool>("convex", [](const MeshCollider& c) { return c.convex(); },
                      [](MeshCollider& c, bool v) { c.setConvex(v); });
}

}  // namespace zirna

#pragma once
// The mesh of the object's MeshFilter as a collider. Concave (exact
// triangles) unless `convex`; a concave mesh collides as its convex hull
// while it belongs to a moving (non-kinematic) body, since two moving
// triangle soups cannot be resolved. `convex` may change at run time.
#include "platform/physics/Collider.h"

namespace zirna {

class MeshCollider : public Collider {
 public:
  bool convex() const { return convex_; }
  void setConvex(bool on);

  ColliderShape shape(std::string* problem = nullptr) const override;
  static void registerClass(ClassRegistry& r);

 private:
  bool convex_ = false;
};

}  // namespace zirna

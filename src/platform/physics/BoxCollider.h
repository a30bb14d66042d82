#pragma once
// A box. Without a size of its own (added at run time, or a scene that gives
// none) it fits the bounds of the object's MeshFilter mesh.
#include "platform/physics/Collider.h"

namespace zirna {

class BoxCollider : public Collider {
 public:
  Vec3 size() const;
  void setSize(const Vec3& s);
  Vec3 center() const override;

  ColliderShape shape(std::string* problem = nullptr) const override;
  static void registerClass(ClassRegistry& r);

 private:
  bool fitted(Bounds& out) const;
  Vec3 size_{1.0f};
  bool sizeSet_ = false;
};

}  // namespace zirna

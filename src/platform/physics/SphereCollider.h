#pragma once
// A sphere; a non-uniform scale uses its largest axis.
#include "platform/physics/Collider.h"

namespace zirna {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);

  ColliderShape shape(std::string* problem = nullptr) const override;
  static void registerClass(ClassRegistry& r);

 private:
  float radius_ = 0.5f;
};

}  // namespace zirna

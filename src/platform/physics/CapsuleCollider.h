#pragma once
// A capsule along one of the object's axes (Y unless told otherwise);
// `height` is end to end, caps included. The height may change at run time
// (crouching shrinks the player's capsule).
#include "platform/physics/Collider.h"

namespace zirna {

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }  // 0 = X, 1 = Y, 2 = Z
  void setDirection(int axis);

  ColliderShape shape(std::string* problem = nullptr) const override;
  static void registerClass(ClassRegistry& r);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace zirna

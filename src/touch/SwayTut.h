#pragma once
// Sways an object toward the look drag: each frame it turns towards the
// rotation of this frame's drag alone (pitch against "Mouse Y", yaw with
// "Mouse X", in degrees) at `Speed` per second, so when the drag stops it
// swings back to rest.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;

class SwayTut : public Component {
 public:
  float mousex = 0.0f;           // the last "Mouse X"
  float mousey = 0.0f;           // the last "Mouse Y"
  Vec4 RotationSpeed{0, 0, 0, 1};  // this frame's target rotation (quaternion x, y, z, w)
  float Speed = 0.0f;            // turn rate per second (the scene sets it)
  Ref<GameObject> t_;            // the object that sways: its own

  void onStart() override;
  void onUpdate() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

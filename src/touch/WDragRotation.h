#pragma once
// Tilts an object slightly against the look drag, around the rotation it
// had at start-up: the drag's "Mouse Y" pitches it, "Mouse X" turns it the
// other way, each by `amount` degrees per unit of look input and at most
// `maxamount` either way.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace zirna {

class ClassRegistry;

class WDragRotation : public Component {
 public:
  float amount = 0.02f;     // degrees of tilt per unit of look input
  float maxamount = 0.025f; // limit of each tilt, both ways
  float smooth = 3.0f;      // rate of the turn towards the tilt
  // The local rotation at start-up, as a quaternion (x, y, z, w). Its x, y
  // and z are added to the tilt angles as they are.
  Vec4 def{0.0f, 0.0f, 0.0f, 1.0f};

  void onStart() override;
  void onUpdate() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

#pragma once
// An on-screen image that follows the finger while a hold is in progress
// inside a touch zone (the movement pad's knob): with no hold it goes back
// to where it was at start-up; with the finger out of the zone it stays
// where it is. Screen pixels are its world coordinates (it lies on a
// screen overlay), and it is not kept within any bounds.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;

class ImgFollow : public Component {
 public:
  Ref<GameObject> t_;    // the image that moves: its own object
  Vec3 v{0.0f};          // its world position at start-up: where it rests
  bool android = false;  // played with fingers (Android, or the runner's --touch)

  void onStart() override;
  void onUpdate() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

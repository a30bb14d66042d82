#pragma once
// Reports a horizontal swipe to the log: "Right" or "Left". The gesture
// runs from where one touch ended to where the next one begins; it counts
// when it covers more than `minSwipeDist` pixels in less than
// `maxSwipeTime` seconds and is wider than it is tall.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace zirna {

class ClassRegistry;

class SwipeScript : public Component {
 public:
  float fingerStartTime = 0.0f;  // game time of the last recorded touch end
  float minSwipeDist = 50.0f;    // pixels a swipe must cover, strictly more
  float maxSwipeTime = 3.5f;     // seconds a swipe must take, strictly less
  bool isSwipe = false;          // a touch end has been recorded
  Vec2 fingerStartPos{0.0f};     // where the last recorded touch ended (pixels)

  void onUpdate() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

/*
 * Keeps one record of the last touch end, shared by all fingers, and measures each new touch's
 * start against it. The phases are handled in the order the touches are listed.
 */
#include "touch/SwipeScript.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void SwipeScript::onUpdate() {
  const Input* in = world().service<Input>();
  if (!in) return;
  const float now = world().time().time();
  for (const Touch& t : in->touches()) {
    switch (t.phase) {
      // A canceled touch drops the record, so the next start reports nothing until another touch
      // has ended.
      case TouchPhase::Canceled:
        isSwipe = false;
        break;
      case TouchPhase::Ended:
        isSwipe = true;
        fingerStartTime = now;
        fingerStartPos = t.position;
        break;
      case TouchPhase::Began: {
        const Vec2 d = t.position - fingerStartPos;
        if (isSwipe && now - fingerStartTime < maxSwipeTime && glm::length(d) > minSwipeDist) {
          // From an end at (100, 200) to a start at (180, 220), d is (80, 20), about 82 pixels
          // long, so "Right" is logged. Equal width and height log nothing.
          if (std::fabs(d.x) > std::fabs(d.y)) world().log(d.x > 0.0f ? "Right" : "Left");
        }
        break;
      }
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        break;
    }
  }
}

void SwipeScript::registerClass(ClassRegistry& r) {
  r.add<SwipeScript>("SwipeScript")
      .field("fingerStartTime", &SwipeScript::fingerStartTime)
      .field("minSwipeDist", &SwipeScript::minSwipeDist)
      .field("maxSwipeTime", &SwipeScript::maxSwipeTime)
      .field("isSwipe", &SwipeScript::isSwipe)
      .field("fingerStartPos", &SwipeScript::fingerStartPos);
}

}  // namespace zirna

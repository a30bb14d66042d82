#pragma once
// What the user interface tells a control about a pointer (a finger, the
// mouse as finger 0, or the script acting as a finger). The control on
// which a pointer went down keeps its events until it goes up, wherever it
// moves; enter and leave follow the pointer over the controls.
#include "platform/core/MathUtil.h"
#include "platform/ui/ScreenRect.h"

namespace zirna {

struct PointerEvent {
  int pointerId = 0;
  Vec2 position{0.0f};       // screen pixels, origin bottom-left
  Vec2 delta{0.0f};          // movement since the last frame
  Vec2 pressPosition{0.0f};  // where it went down
  double pressTime = 0.0;    // unscaled seconds when it went down
  bool scripted = false;     // from the script, between frames rather than inside the UI's update
  ScreenRect rect;           // the receiving object's screen rectangle
  float scale = 1.0f;        // screen pixels per unit of the receiving object's canvas
  Vec2 screenSize{0.0f};
};

class PointerReceiver {
 public:
  virtual ~PointerReceiver() = default;
  virtual void onPointerEnter(const PointerEvent&) {}
  virtual void onPointerExit(const PointerEvent&) {}
  virtual void onPointerDown(const PointerEvent&) {}
  // Every frame while the pointer is down, after the frame it went down in.
  virtual void onPointerDrag(const PointerEvent&) {}
  // `canceled`: the pointer was lost (its object went away) rather than lifted.
  virtual void onPointerUp(const PointerEvent&, bool /*canceled*/) {}
  // Went up over the object it went down on.
  virtual void onPointerClick(const PointerEvent&) {}
};

}  // namespace zirna

#pragma once
// What the game reads of the player's hands, whatever the source (on-screen
// controls, keyboard and mouse, gamepad, the headless script): the joystick
// axes "Horizontal" and "Vertical" (-1..1), the look axes "Mouse X" and
// "Mouse Y" (drag per frame), keys by the names the on-screen buttons
// report ("G", "F", "V", "H", "Y", "C", "Space", letters), touches and the
// pointer. Sources write into it at the start of each frame.
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Name.h"

namespace zirna {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int id = 0;
  Vec2 position{0.0f};  // screen pixels, origin bottom-left
  Vec2 delta{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // Starts a frame: keys that went down or up last frame settle, touches that ended go.
  void beginFrame();

  float axis(Name name) const;
  void setAxis(Name name, float value);

  bool keyDown(Name key) const;  // went down this frame
  bool keyHeld(Name key) const;  // is down
  bool keyUp(Name key) const;    // went up this frame
  void pressKey(Name key);       // down this frame, up again next frame
  void keyDownEvent(Name key);
  void keyUpEvent(Name key);

  const std::vector<Touch>& touches() const { return touches_; }
  void setTouch(const Touch& t);

  Vec2 pointerPosition() const { return pointer_; }
  void setPointerPosition(Vec2 p) { pointer_ = p; }
  bool pointerButton(int button) const { return button >= 0 && button < 3 && buttons_[button]; }
  void setPointerButton(int button, bool down) {
    if (button >= 0 && button < 3) buttons_[button] = down;
  }

 private:
  struct AxisValue {
    Name name;
    float value;
  };
  std::vector<AxisValue> axes_;
  std::vector<Name> held_, down_, up_, releaseNext_;
  std::vector<Touch> touches_;
  Vec2 pointer_{0.0f};
  bool buttons_[3] = {false, false, false};
};

}  // namespace zirna

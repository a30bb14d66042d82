#pragma once
// What the game reads of the player's hands, whatever the source (on-screen
// controls, keyboard and mouse, gamepad, the headless script): the joystick
// axes "Horizontal" and "Vertical" (-1..1), the look axes "Mouse X" and
// "Mouse Y" (drag per frame), keys by the names the on-screen buttons
// report ("G", "F", "V", "H", "Y", "C", "Space", letters), touches and the
// pointer. Sources write into it at the start of each frame, after
// beginFrame().
//
// The on-screen controls are the exception: the user interface runs after
// the game has read this frame's input, so a control holds its axis values
// (seen from then on, standing in for the other sources while non-zero) and
// posts its key presses for the next frame.
#include <string>
#include <string_view>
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
  // Starts a frame: keys that went down or up last frame settle, keys the
  // on-screen controls posted go down or up, touches that ended go, typed
  // text is emptied.
  void beginFrame();

  // The control's value while it is non-zero, else the value last set.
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

  // --- on-screen controls ------------------------------------------------------
  // A value an on-screen control holds (the joystick's deflection, the look
  // pad's drag of the last frame); 0 hands the axis back to the other sources.
  void setControlAxis(Name name, float value);
  float controlAxis(Name name) const;
  // Key events for the next frame. A key posted down and up before that
  // frame is down for one frame and up the frame after.
  void postKeyDown(Name key);
  void postKeyUp(Name key);

  // --- typed text ----------------------------------------------------------------
  // Text typed this frame (UTF-8), from the keyboard's text-input events;
  // the focused input field takes it. Editing keys arrive as keys:
  // kKeyBackspace, kKeyReturn.
  void addTypedText(std::string_view utf8) { typed_.append(utf8); }
  const std::string& typedText() const { return typed_; }

  static constexpr const char* kKeyBackspace = "Backspace";
  static constexpr const char* kKeyReturn = "Return";

  // The axes every source writes and the game reads: the joystick's
  // (-1..1, right and up positive) and the look's (drag per frame).
  static constexpr const char* kAxisHorizontal = "Horizontal";
  static constexpr const char* kAxisVertical = "Vertical";
  static constexpr const char* kAxisLookX = "Mouse X";
  static constexpr const char* kAxisLookY = "Mouse Y";

 private:
  struct AxisValue {
    Name name;
    float value;
    float control;
  };
  AxisValue& axisSlot(Name name);
  std::vector<AxisValue> axes_;
  std::vector<Name> held_, down_, up_, releaseNext_, postedDown_, postedUp_;
  std::vector<Touch> touches_;
  std::string typed_;
  Vec2 pointer_{0.0f};
  bool buttons_[3] = {false, false, false};
};

}  // namespace zirna

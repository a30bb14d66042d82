#pragma once
// Turns the window's SDL events into what the game reads from Input:
//   keyboard  WASD and the arrows -> axes "Horizontal" and "Vertical";
//             Q and E -> turning left and right ("Mouse X"), as the right
//             stick held fully over turns;
//             letters and digits -> keys by their name ("G", "F", "V", "H",
//             "Y", "C"...), Space -> "Space", Escape -> "Y" (pause), F3 -> "F3",
//             Backspace and Return -> "Backspace", "Return"; typed text ->
//             Input's typed text (while text input is on, letters, digits
//             and Space only type and report no key);
//   mouse     position -> pointer (pixels, origin bottom-left); buttons ->
//             pointer buttons 0 left, 1 right, 2 middle; the left button is
//             also touch 0, so on-screen controls work with it; moving with
//             the right button held -> look axes "Mouse X" and "Mouse Y"
//             (a drag on the shared look scale, up positive);
//             a left click where `captureAt` says the view is looked at
//             takes the mouse: from then on every movement looks, with no
//             button held, and the left button touches nothing; Escape (or
//             losing the focus, or release()) gives the mouse back;
//   touch     fingers -> touches in pixels, origin bottom-left, each its own
//             id from 0 (the lowest free), with their phases: began, moved,
//             stationary (Input's, for a finger that stayed), ended, and
//             cancelled when the window loses the focus or the app goes
//             into the background;
//   gamepad   left stick -> "Horizontal"/"Vertical"; right stick -> "Mouse X"/
//             "Mouse Y" (a stick on the shared look scale);
//             A -> "Space" (jump), B -> "C" (crouch), X -> "G" (interact),
//             Y -> "F" (drop), Start -> "Y" (pause).
// Events are collected as they arrive and written into Input once a frame,
// right after the frame's input has settled (Input::beginFrame), so a key
// that goes down and up between two frames is still seen going down, and a
// tap shorter than a frame still begins before it ends.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Name.h"

namespace zirna {

class Input;

class SdlInputMapper {
 public:
  SdlInputMapper();

  // The window's size in SDL's coordinates and the picture's size in pixels
  // (they differ on high-density screens).
  void setWindowSize(int windowW, int windowH, int pixelW, int pixelH);
  void handle(const SDL_Event& ev);
  // An input field is taking the keyboard's text.
  void setTextInput(bool on) { textInput_ = on; }
  // Writes the input for the frame that is starting, after Input::beginFrame;
  // `dt` is the length of the frame (what the mouse's drag is measured against).
  void apply(Input& in, float dt);

  float stickDeadZone = 0.2f;

  // Whether a left click at this point (pixels, origin bottom-left) takes
  // the mouse for looking; unset, it never does.
  std::function<bool(Vec2)> captureAt;
  // The mouse is taken: the window runner hides it and keeps it in the window.
  bool captured() const { return captured_; }
  void release() { captured_ = false; }

 private:
  struct KeyEvent {
    Name key;
    bool down;
  };
  struct TouchState {
    bool used = false;
    int64_t finger = 0;  // SDL finger id; -1 for the mouse
    int id = 0;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};
    int phase = 0;  // 0 none, 1 began, 2 moved, 3 ended, 4 cancelled
    bool changed = false;
    bool began = false;        // began since the last apply
    bool pendingEnd = false;   // ended in the frame it began: ends next frame
  };

  void key(Name k, bool down);
  Vec2 toPixels(float x, float y) const;  // window coordinates -> pixels, origin bottom-left
  TouchState* touch(int64_t finger);
  TouchState* newTouch(int64_t finger, int id);
  int freeTouchId() const;
  void touchDown(int64_t finger, Vec2 p);
  void touchMove(int64_t finger, Vec2 p);
  void touchUp(int64_t finger, Vec2 p, bool cancelled);
  void cancelTouches();
  float stick(int16_t raw) const;

  std::vector<KeyEvent> keys_;
  std::vector<Name> held_;  // key names down now
  std::string typed_;
  bool textInput_ = false;
  std::vector<TouchState> touches_;
  // Movement keys held: left, right, down, up.
  bool move_[4] = {false, false, false, false};
  bool turn_[2] = {false, false};  // Q, E
  bool captured_ = false;
  Vec2 leftStick_{0.0f}, rightStick_{0.0f};
  float written_[4] = {0, 0, 0, 0};  // the axes as this mapper last wrote them
  Vec2 mouseDrag_{0.0f};  // pixels moved looking: the right button held, or the mouse taken
  Vec2 pointer_{0.0f};
  bool buttons_[3] = {false, false, false};
  int winW_ = 1280, winH_ = 720, pixW_ = 1280, pixH_ = 720;
};

}  // namespace zirna

/*
 * Gathers SDL events between frames and hands the result to Input once a frame. handle keeps two
 * kinds of state: levels, such as movement keys, sticks and buttons, which apply reads as they
 * stand, and collected input, such as key events, typed text and mouse drag, which apply empties.
 * Touches live in a fixed pool of slots, and a slot is freed only once apply has reported its end.
 * The left mouse button goes through the same touch methods under its own finger id. setWindowSize
 * must be kept current, since pointer, drag and finger positions are scaled by it.
 */
#include "platform/runner/SdlInputMapper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input/Input.h"
#include "platform/input/LookScale.h"

namespace zirna {

namespace {
const Name& letterName(int i) {
  static const Name names[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                 "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  return names[i];
}
const Name& digitName(int i) {
  static const Name names[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  return names[i];
}
const Name kSpace("Space"), kF3("F3"), kPause("Y"), kCrouch("C"), kInteract("G"), kDrop("F");
const Name kBackspace(Input::kKeyBackspace), kReturn(Input::kKeyReturn);
const Name kHorizontal(Input::kAxisHorizontal), kVertical(Input::kAxisVertical), kMouseX(Input::kAxisLookX),
    kMouseY(Input::kAxisLookY);

enum Move { kLeft, kRight, kDown, kUp };
constexpr int kPhaseNone = 0, kPhaseBegan = 1, kPhaseMoved = 2, kPhaseEnded = 3, kPhaseCancelled = 4;
// Lies outside the real finger ids, which handle masks to be non-negative, so the mouse and a
// finger cannot be taken for each other.
constexpr int64_t kMouseFinger = -1;
}  // namespace

SdlInputMapper::SdlInputMapper() {
  keys_.reserve(32);
  typed_.reserve(64);
  held_.reserve(16);
  // The pool is not resized after this, so the pointers that touch and newTouch return stay valid.
  touches_.resize(10);
}

void SdlInputMapper::setWindowSize(int windowW, int windowH, int pixelW, int pixelH) {
  // Kept at 1 or more because the window's size is a divisor in the pixel scale.
  winW_ = std::max(1, windowW);
  winH_ = std::max(1, windowH);
  pixW_ = std::max(1, pixelW);
  pixH_ = std::max(1, pixelH);
}

Vec2 SdlInputMapper::toPixels(float x, float y) const {
  const float sx = static_cast<float>(pixW_) / static_cast<float>(winW_);
  const float sy = static_cast<float>(pixH_) / static_cast<float>(winH_);
  // SDL counts rows from the top, so y is flipped before it is scaled. With a window 720 high and
  // a picture 1440 high, y = 719 gives 0 and y = 0 gives 1438.
  return Vec2(x * sx, (static_cast<float>(winH_) - 1.0f - y) * sy);
}

void SdlInputMapper::key(Name k, bool down) {
  // held_ keeps each name once, so that losing the focus can let go of it. The event is queued in
  // either case, even a release whose press was not recorded, as after a character typed into a
  // field.
  auto it = std::find(held_.begin(), held_.end(), k);
  if (down && it == held_.end()) held_.push_back(k);
  if (!down && it != held_.end()) held_.erase(it);
  keys_.push_back(KeyEvent{k, down});
}

float SdlInputMapper::stick(int16_t raw) const {
  // Dividing by 32767 takes -32768 just past -1, hence the clamp. With a dead zone of 0.2, a tilt
  // of 0.5 gives (0.5 - 0.2) / 0.8 = 0.375. stickDeadZone must stay below 1, or the divisor
  // reaches zero.
  float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  float a = std::fabs(v);
  if (a < stickDeadZone) return 0.0f;
  // Rescaled past the dead zone so the stick still reaches 1.
  return std::copysign((a - stickDeadZone) / (1.0f - stickDeadZone), v);
}

SdlInputMapper::TouchState* SdlInputMapper::touch(int64_t finger) {
  // A touch that has ended but is not yet reported is passed over, so the same finger can go down
  // again at once, in a new slot.
  for (TouchState& t : touches_)
    if (t.used && t.finger == finger && t.phase != kPhaseEnded && t.phase != kPhaseCancelled) return &t;
  return nullptr;
}

int SdlInputMapper::freeTouchId() const {
  // With ids 0 and 2 in use this returns 1. A slot still waiting to report its end keeps its id,
  // so two taps within one frame get different ids. The loop ends because the pool is finite.
  for (int id = 0;; ++id) {
    bool taken = false;
    for (const TouchState& t : touches_) taken = taken || (t.used && t.id == id);
    if (!taken) return id;
  }
}

SdlInputMapper::TouchState* SdlInputMapper::newTouch(int64_t finger, int id) {
  for (TouchState& t : touches_)
    if (!t.used) {
      t = TouchState();
      t.used = true;
      t.finger = finger;
      t.id = id;
      return &t;
    }
  return nullptr;  // more fingers than anyone has: the extra one is not tracked
}

void SdlInputMapper::touchDown(int64_t finger, Vec2 p) {
  if (touch(finger)) return;
  TouchState* t = newTouch(finger, freeTouchId());
  if (!t) return;
  t->position = p;
  t->phase = kPhaseBegan;
  t->began = true;
  t->changed = true;
}

void SdlInputMapper::touchMove(int64_t finger, Vec2 p) {
  TouchState* t = touch(finger);
  if (!t) return;
  // Adds up, so several moves between two frames reach Input as one delta.
  t->delta += p - t->position;
  t->position = p;
  if (!t->began) t->phase = kPhaseMoved;
  t->changed = true;
}

void SdlInputMapper::touchUp(int64_t finger, Vec2 p, bool cancelled) {
  TouchState* t = touch(finger);
  if (!t) return;
  t->delta += p - t->position;
  t->position = p;
  if (t->began) {
    t->pendingEnd = true;  // seen as begun this frame, as ended the next
    t->phase = cancelled ? kPhaseCancelled : kPhaseEnded;
  } else {
    t->phase = cancelled ? kPhaseCancelled : kPhaseEnded;
  }
  t->changed = true;
}

void SdlInputMapper::cancelTouches() {
  // Each touch ends where it was last seen. One that has already ended is skipped, so a real lift
  // waiting to be reported does not turn into a cancel.
  for (TouchState& t : touches_)
    if (t.used && t.phase != kPhaseEnded && t.phase != kPhaseCancelled) touchUp(t.finger, t.position, true);
}

void SdlInputMapper::handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (ev.key.repeat) return;
      const bool down = ev.type == SDL_KEYDOWN;
      // Movement goes by the key's place on the board, the names further down by the layout's
      // letter. On a French layout the key in the W place moves up and reports "Z".
      switch (ev.key.keysym.scancode) {
        case SDL_SCANCODE_A: case SDL_SCANCODE_LEFT: move_[kLeft] = down; break;
        case SDL_SCANCODE_D: case SDL_SCANCODE_RIGHT: move_[kRight] = down; break;
        case SDL_SCANCODE_S: case SDL_SCANCODE_DOWN: move_[kDown] = down; break;
        case SDL_SCANCODE_W: case SDL_SCANCODE_UP: move_[kUp] = down; break;
        case SDL_SCANCODE_Q: turn_[0] = down; break;
        case SDL_SCANCODE_E: turn_[1] = down; break;
        default: break;
      }
      const SDL_Keycode sym = ev.key.keysym.sym;
      // Typing into a field: the characters are text, not presses (a key
      // already held is still let go).
      const bool typing = textInput_ && down;
      if (sym >= SDLK_a && sym <= SDLK_z) {
        if (!typing) key(letterName(sym - SDLK_a), down);
      } else if (sym >= SDLK_0 && sym <= SDLK_9) {
        if (!typing) key(digitName(sym - SDLK_0), down);
      } else if (sym == SDLK_SPACE) {
        if (!typing) key(kSpace, down);
      } else if (sym == SDLK_ESCAPE) {
        if (down) captured_ = false;  // the mouse back, and the pause
        key(kPause, down);
      } else if (sym == SDLK_F3) {
        key(kF3, down);
      } else if (sym == SDLK_BACKSPACE) {
        key(kBackspace, down);
      } else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
        key(kReturn, down);
      }
      return;
    }
    case SDL_TEXTINPUT:
      if (textInput_) typed_ += ev.text.text;
      return;
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return;  // the same finger arrives as a touch
      if (!captured_) pointer_ = toPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      if (captured_ || buttons_[1]) {
        const float sx = static_cast<float>(pixW_) / static_cast<float>(winW_);
        const float sy = static_cast<float>(pixH_) / static_cast<float>(winH_);
        mouseDrag_ += Vec2(static_cast<float>(ev.motion.xrel) * sx, -static_cast<float>(ev.motion.yrel) * sy);
      }
      if (buttons_[0] && !captured_) touchMove(kMouseFinger, pointer_);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) return;
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : ev.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (b < 0) return;
      // Looking with the mouse taken, the left button has nothing under it to touch.
      if (b == 0 && captured_) return;
      pointer_ = toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      // The click that takes the mouse is used up here: neither buttons_ nor a touch sees it, and
      // its release is dropped by the test above while the mouse stays taken.
      if (b == 0 && down && captureAt && captureAt(pointer_)) {
        captured_ = true;
        return;
      }
      buttons_[b] = down;
      if (b == 0) {
        if (down) touchDown(kMouseFinger, pointer_);
        else touchUp(kMouseFinger, pointer_, false);
      }
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as 0 to 1 across the window, so the picture's size alone scales
      // them: (0.5, 0.25) at 1280 by 720 gives (640, 540).
      Vec2 p(ev.tfinger.x * static_cast<float>(pixW_), (1.0f - ev.tfinger.y) * static_cast<float>(pixH_));
      const int64_t f = static_cast<int64_t>(ev.tfinger.fingerId) & 0x7fffffffffffffffLL;
      if (ev.type == SDL_FINGERDOWN) touchDown(f, p);
      else if (ev.type == SDL_FINGERMOTION) touchMove(f, p);
      else touchUp(f, p, false);
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const float v = stick(ev.caxis.value);
      switch (ev.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: leftStick_.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: leftStick_.y = -v; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: rightStick_.x = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: rightStick_.y = -v; break;
        default: break;
      }
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
      switch (ev.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: key(kSpace, down); break;
        case SDL_CONTROLLER_BUTTON_B: key(kCrouch, down); break;
        case SDL_CONTROLLER_BUTTON_X: key(kInteract, down); break;
        case SDL_CONTROLLER_BUTTON_Y: key(kDrop, down); break;
        case SDL_CONTROLLER_BUTTON_START: key(kPause, down); break;
        default: break;
      }
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // A controller that is gone sends no more axis events, so its last tilt would otherwise go
      // on moving the player.
      leftStick_ = rightStick_ = Vec2(0.0f);
      return;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys let go while another window has the keyboard never arrive: let go of everything now.
        for (bool& m : move_) m = false;
        turn_[0] = turn_[1] = false;
        buttons_[0] = buttons_[1] = false;
        captured_ = false;
        while (!held_.empty()) key(held_.back(), false);
        cancelTouches();
      }
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      // The phone took the screen away (a call, the home button): the fingers are lost, not lifted.
      buttons_[0] = buttons_[1] = false;
      cancelTouches();
      return;
    default:
      return;
  }
}

void SdlInputMapper::apply(Input& in, float dt) {
  if (!typed_.empty()) {
    in.addTypedText(typed_);
    typed_.clear();
  }
  for (const KeyEvent& k : keys_) {
    if (k.down) in.keyDownEvent(k.key);
    else in.keyUpEvent(k.key);
  }
  keys_.clear();

  const float kx = (move_[kRight] ? 1.0f : 0.0f) - (move_[kLeft] ? 1.0f : 0.0f);
  const float ky = (move_[kUp] ? 1.0f : 0.0f) - (move_[kDown] ? 1.0f : 0.0f);
  const float h = static_cast<float>(pixH_);
  const float kturn = (turn_[1] ? 1.0f : 0.0f) - (turn_[0] ? 1.0f : 0.0f);
  // On the movement axes a pressed key wins over the left stick; opposite keys cancel to 0 and the
  // stick counts again. On the look axes the mouse drag and the stick add up, with Q and E joined
  // to the stick before scaling.
  const float axes[4] = {kx != 0.0f ? kx : leftStick_.x, ky != 0.0f ? ky : leftStick_.y,
                         look::fromDrag(mouseDrag_.x, h, dt) + look::fromStick(rightStick_.x + kturn),
                         look::fromDrag(mouseDrag_.y, h, dt) + look::fromStick(rightStick_.y)};
  const Name names[4] = {kHorizontal, kVertical, kMouseX, kMouseY};
  // Idle devices leave an axis alone, so a value the script holds stays;
  // a device that lets go writes its 0 once.
  for (int i = 0; i < 4; ++i) {
    // An axis that reads 1, 0, 0 over three frames is written as 1, then 0, then not at all.
    if (axes[i] != 0.0f || written_[i] != 0.0f) in.setAxis(names[i], axes[i]);
    written_[i] = axes[i];
  }
  mouseDrag_ = Vec2(0.0f);

  in.setPointerPosition(pointer_);
  for (int b = 0; b < 3; ++b) in.setPointerButton(b, buttons_[b]);

  for (TouchState& t : touches_) {
    if (!t.used || !t.changed) continue;
    Touch out;
    out.id = t.id;
    out.position = t.position;
    // A touch that begins has no movement to report: moves made before this call are already in
    // its position.
    out.delta = t.began ? Vec2(0.0f) : t.delta;
    if (t.began) {
      out.phase = TouchPhase::Began;
    } else {
      out.phase = t.phase == kPhaseEnded ? TouchPhase::Ended : t.phase == kPhaseCancelled ? TouchPhase::Canceled : TouchPhase::Moved;
    }
    in.setTouch(out);
    t.delta = Vec2(0.0f);
    // For a tap within one frame, this call sends Began and leaves changed set. The phase already
    // holds the ending, so the next call sends Ended and frees the slot along with its id.
    if (t.began) {
      t.began = false;
      t.changed = t.pendingEnd;  // a tap within one frame ends on the next
      t.pendingEnd = false;
      if (!t.changed) t.phase = kPhaseNone;
    } else {
      t.changed = false;
      if (out.phase == TouchPhase::Ended || out.phase == TouchPhase::Canceled) t.used = false;
    }
  }
}

}  // namespace zirna

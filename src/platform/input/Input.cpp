/*
 * Keeps one frame's picture of keys, axes, touches and typed text in small vectors searched from
 * the front. Direct key events change the held, down and up lists at once, while posted ones wait
 * in two lists of their own until beginFrame() feeds them through the same two event methods.
 * beginFrame() has to run before the sources write, since it empties the lists they fill. An axis
 * keeps its source value and its control value apart, so letting go of a control uncovers the
 * other.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace zirna {

namespace {
bool contains(const std::vector<Name>& v, Name n) { return std::find(v.begin(), v.end(), n) != v.end(); }
void erase(std::vector<Name>& v, Name n) {
  auto it = std::find(v.begin(), v.end(), n);
  if (it != v.end()) v.erase(it);
}
}  // namespace

void Input::beginFrame() {
  down_.clear();
  up_.clear();
  typed_.clear();
  for (Name k : releaseNext_) {
    erase(held_, k);
    up_.push_back(k);
  }
  // Emptied before the posted keys are read, so a tap added below lasts until the next call
  // instead of ending in this one.
  releaseNext_.clear();
  // Posted presses: a key posted down and up since the last frame is a tap,
  // down now and up next frame.
  for (Name k : postedDown_) {
    keyDownEvent(k);
    if (contains(postedUp_, k)) {
      erase(postedUp_, k);
      if (!contains(releaseNext_, k)) releaseNext_.push_back(k);
    }
  }
  // Only releases without a matching posted press are left here; keyUpEvent() ignores those for
  // keys that are not held.
  for (Name k : postedUp_) keyUpEvent(k);
  postedDown_.clear();
  postedUp_.clear();
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  for (Touch& t : touches_) {
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    t.delta = Vec2(0.0f);
  }
}

// Adds the axis at zero on first use. The reference holds only until the next new axis, as
// push_back may move the storage.
Input::AxisValue& Input::axisSlot(Name name) {
  for (AxisValue& a : axes_)
    if (a.name == name) return a;
  axes_.push_back(AxisValue{name, 0.0f, 0.0f});
  return axes_.back();
}

float Input::axis(Name name) const {
  for (const AxisValue& a : axes_)
    if (a.name == name) return a.control != 0.0f ? a.control : a.value;
  return 0.0f;
}

void Input::setAxis(Name name, float value) { axisSlot(name).value = value; }

void Input::setControlAxis(Name name, float value) { axisSlot(name).control = value; }

float Input::controlAxis(Name name) const {
  for (const AxisValue& a : axes_)
    if (a.name == name) return a.control;
  return 0.0f;
}

bool Input::keyDown(Name key) const { return contains(down_, key); }
bool Input::keyHeld(Name key) const { return contains(held_, key); }
bool Input::keyUp(Name key) const { return contains(up_, key); }

void Input::pressKey(Name key) {
  keyDownEvent(key);
  if (!contains(releaseNext_, key)) releaseNext_.push_back(key);
}

void Input::keyDownEvent(Name key) {
  // A repeated press of a held key makes no second down edge.
  if (contains(held_, key)) return;
  held_.push_back(key);
  down_.push_back(key);
}

void Input::keyUpEvent(Name key) {
  if (!contains(held_, key)) return;
  erase(held_, key);
  up_.push_back(key);
}

void Input::postKeyDown(Name key) {
  if (contains(postedUp_, key) && !contains(postedDown_, key)) {
    // Up then down again before the frame: the key stays held.
    erase(postedUp_, key);
    return;
  }
  if (!contains(postedDown_, key)) postedDown_.push_back(key);
}

void Input::postKeyUp(Name key) {
  if (!contains(postedUp_, key)) postedUp_.push_back(key);
}

void Input::setTouch(const Touch& t) {
  for (Touch& x : touches_)
    if (x.id == t.id) {
      x = t;
      return;
    }
  touches_.push_back(t);
}

}  // namespace zirna

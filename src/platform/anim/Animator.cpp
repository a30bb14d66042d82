/*
 * Runs a state machine whose current state decides which clip poses the object. Parameter setters
 * only store values and, where needed, raise checkNow_; transitions are judged in advance. That
 * moves the clock, plays the current state's sounds, takes at most one transition, plays an
 * entered state's opening sounds and then writes the pose. Both play and a fired transition go
 * through enter, which resets the clock and flags. Parameter and state calls load the controller
 * on first use, so they also work before the first frame.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimSounds.h"
#include "platform/anim/AnimSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {

const std::string kNoState;

// Floats in the trace read as they are written in the game (0.9, not 0.899999976).
nlohmann::ordered_json traceNumber(float v) { return std::stod(math::formatFloat(v)); }

}  // namespace

// --- lifecycle -----------------------------------------------------------------------

void Animator::onEnable() {
  if (!system_) system_ = world().system<AnimSystem>();
  if (system_) system_->add(*this);
  // If the controller is not loaded yet, this also takes the rest pose, as the object stands on
  // being enabled.
  ensureLoaded();
}

void Animator::onDisable() {
  if (system_) system_->remove(*this);
}

bool Animator::ensureLoaded() const {
  // Loaded with a null ctrl_ means that no controller is named or that none could be had; neither
  // is tried again until setController.
  if (loaded_) return ctrl_ != nullptr;
  // Loading is part of the first use, whichever call that is.
  return const_cast<Animator*>(this)->load();
}

bool Animator::load() {
  ctrl_ = nullptr;
  values_.clear();
  rig_.clear();
  if (controller_.empty()) {
    loaded_ = true;
    return false;
  }
  if (!system_) system_ = world().system<AnimSystem>();
  if (!system_) {
    // Tried again on the next call: the system may be added later.
    reportOnce(Name(), world().describe(*this) + ": the world has no AnimSystem, so controller \"" + controller_ + "\" cannot run");
    return false;
  }
  loaded_ = true;
  // Set before the bind below, whose callback reads the controller's name.
  ctrl_ = system_->library().controller(controller_);
  if (!ctrl_) return false;
  values_.reserve(ctrl_->params.size());
  for (const AnimParam& p : ctrl_->params) values_.push_back(p.initial);
  rig_.bind(gameObject(), ctrl_->channels, [this](const std::string& path) {
    world().componentError(*this, "controller \"" + ctrl_->name +
                     "\" animates \"" + path + "\", which is not an object under it");
  });
  state_ = ctrl_->defaultState;
  time_ = 0.0;
  fresh_ = true;
  checkNow_ = true;
  settled_ = false;
  return true;
}

const AnimController* Animator::asset() const { return ensureLoaded() ? ctrl_ : nullptr; }

void Animator::setController(std::string name) {
  controller_ = std::move(name);
  loaded_ = false;
  ctrl_ = nullptr;
  values_.clear();
  rig_.clear();
  reported_.clear();
}

// --- errors and trace ------------------------------------------------------------------

void Animator::reportOnce(Name what, const std::string& line) const {
  // Keyed by name alone, so a wrong parameter read every frame logs one line, whichever call used
  // it.
  for (Name n : reported_)
    if (n == what) return;
  reported_.push_back(what);
  world().logError(line);
}

void Animator::trace(const char* op, const std::string& name, const nlohmann::ordered_json& value) const {
  TraceSink* t = world().trace();
  if (!t) return;
  t->event("anim", nlohmann::ordered_json{
                       {"op", op}, {"object", world().pathOf(&gameObject())}, {"name", name}, {"value", value}});
}

// Turns a name into an index shared by the controller's params and values_, or -1 when there is no
// controller, no such name or another type. Setters then do nothing, and getters give false or 0.
int Animator::param(Name n, AnimParamType type, const char* call) const {
  if (!ensureLoaded()) return -1;
  int i = ctrl_->findParam(n);
  if (i < 0) {
    reportOnce(n, world().describe(*this, call) + ": controller \"" +
                      ctrl_->name + "\" has no parameter \"" + n.str() + "\"");
    return -1;
  }
  AnimParamType have = ctrl_->params[static_cast<size_t>(i)].type;
  if (have != type) {
    reportOnce(n, world().describe(*this, call) + ": parameter \"" +
                      n.str() + "\" of controller \"" + ctrl_->name + "\" is a " + animParamTypeName(have) + ", not a " +
                      animParamTypeName(type));
    return -1;
  }
  return i;
}

// --- parameters ----------------------------------------------------------------------

void Animator::setBool(Name p, bool v) {
  int i = param(p, AnimParamType::Bool, "setBool");
  if (i < 0) return;
  AnimValue& val = values_[static_cast<size_t>(i)];
  if (val.i == (v ? 1 : 0)) return;
  val.i = v ? 1 : 0;
  checkNow_ = true;
  trace("bool", p.str(), v);
}

void Animator::setInt(Name p, int v) {
  int i = param(p, AnimParamType::Int, "setInt");
  if (i < 0) return;
  AnimValue& val = values_[static_cast<size_t>(i)];
  if (val.i == v) return;
  val.i = v;
  val.f = static_cast<float>(v);
  checkNow_ = true;
  trace("int", p.str(), v);
}

void Animator::setFloat(Name p, float v) {
  int i = param(p, AnimParamType::Float, "setFloat");
  if (i < 0) return;
  AnimValue& val = values_[static_cast<size_t>(i)];
  if (val.f == v) return;
  val.f = v;
  checkNow_ = true;
  trace("float", p.str(), traceNumber(v));
}

void Animator::setTrigger(Name p) {
  int i = param(p, AnimParamType::Trigger, "setTrigger");
  if (i < 0) return;
  // Set and traced even when already set, unlike the setters that skip an unchanged value.
  values_[static_cast<size_t>(i)].i = 1;
  checkNow_ = true;
  trace("trigger", p.str(), true);
}

void Animator::resetTrigger(Name p) {
  int i = param(p, AnimParamType::Trigger, "resetTrigger");
  if (i < 0) return;
  AnimValue& val = values_[static_cast<size_t>(i)];
  if (val.i == 0) return;
  val.i = 0;
  trace("trigger", p.str(), false);
}

bool Animator::getBool(Name p) const {
  int i = param(p, AnimParamType::Bool, "getBool");
  return i >= 0 && values_[static_cast<size_t>(i)].i != 0;
}

int Animator::getInt(Name p) const {
  int i = param(p, AnimParamType::Int, "getInt");
  return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}

float Animator::getFloat(Name p) const {
  int i = param(p, AnimParamType::Float, "getFloat");
  return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}

bool Animator::getTrigger(Name p) const {
  int i = param(p, AnimParamType::Trigger, "getTrigger");
  return i >= 0 && values_[static_cast<size_t>(i)].i != 0;
}

bool Animator::hasParameter(Name p) const { return ensureLoaded() && ctrl_->findParam(p) >= 0; }

void Animator::setSpeed(float s) {
  if (s == speed_ || !std::isfinite(s)) return;
  speed_ = s;
  // A pose held at speed 0 counts as settled, so it has to be woken.
  settled_ = false;
  trace("speed", "speed", traceNumber(s));
}

// --- states --------------------------------------------------------------------------

void Animator::play(Name state, float normalizedTime) {
  if (!ensureLoaded()) return;
  int i = ctrl_->findState(state);
  if (i < 0) {
    reportOnce(state, world().describe(*this, "play") + ": controller \"" + ctrl_->name +
                          "\" has no state \"" + state.str() + "\"");
    return;
  }
  trace("play", state.str(), traceNumber(normalizedTime));
  // Turns the fraction into seconds: 0.5 of a state 4 seconds long starts at 2.
  enter(i, static_cast<double>(normalizedTime) * ctrl_->states[static_cast<size_t>(i)].length());
  // Must follow enter, which clears the flag; the next advance then shows the requested time
  // without adding dt.
  fresh_ = true;
}

const std::string& Animator::currentState() const {
  if (!ensureLoaded()) return kNoState;
  return ctrl_->states[static_cast<size_t>(state_)].name.str();
}

bool Animator::isInState(Name state) const {
  return ensureLoaded() && ctrl_->states[static_cast<size_t>(state_)].name == state;
}

float Animator::normalizedTime() const {
  if (!ensureLoaded()) return 0.0f;
  float len = ctrl_->states[static_cast<size_t>(state_)].length();
  // Not clamped: 3 seconds into a 2 second clip reads 1.5, looping or not. A state without length
  // reads 1, so an exit time of up to 1 is met at once.
  return len > 0.0f ? static_cast<float>(time_ / len) : 1.0f;
}

void Animator::sounds() {
  const AnimState& s = ctrl_->states[static_cast<size_t>(state_)];
  if (s.clip) AnimSounds::play(*s.clip, s.loop, soundsFrom_, time_, gameObject());
  soundsFrom_ = time_;
}

Animator::Playback Animator::playback() const {
  Playback p;
  if (!ensureLoaded()) return p;
  const AnimState& s = ctrl_->states[static_cast<size_t>(state_)];
  p.state = &s.name.str();
  p.clip = s.clip;
  p.time = time_;
  p.normalized = normalizedTime();
  p.loop = s.clip ? s.loop : true;
  return p;
}

void Animator::enter(int state, double time) {
  state_ = state;
  time_ = time;
  // Sound spans are open at their start, so without the lead a cue exactly at the entry time would
  // be missed.
  soundsFrom_ = time - kSoundLead;
  fresh_ = false;
  settled_ = false;
  // The new state brings its own transitions, which the next advance must test even if no
  // parameter changes.
  checkNow_ = true;
  // Channels the new state does not drive would otherwise keep the pose the last state gave them.
  rig_.restore(ctrl_->states[static_cast<size_t>(state)].idleChannels);
}

// Needs the exit time, if there is one, to be reached and all conditions to hold; with neither,
// the transition is ready at once.
bool Animator::holds(const AnimTransition& t) const {
  if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
  for (const AnimCondition& c : t.conditions) {
    const AnimValue& v = values_[c.param];
    bool isFloat = ctrl_->params[c.param].type == AnimParamType::Float;
    bool ok = false;
    switch (c.op) {
      case AnimCondOp::If:
        ok = v.i != 0;
        break;
      case AnimCondOp::IfNot:
        ok = v.i == 0;
        break;
      case AnimCondOp::Greater:
        ok = isFloat ? v.f > c.threshold.f : v.i > c.threshold.i;
        break;
      case AnimCondOp::Less:
        ok = isFloat ? v.f < c.threshold.f : v.i < c.threshold.i;
        break;
      case AnimCondOp::Equals:
        ok = isFloat ? v.f == c.threshold.f : v.i == c.threshold.i;
        break;
      case AnimCondOp::NotEquals:
        ok = isFloat ? v.f != c.threshold.f : v.i != c.threshold.i;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// The first match wins, and transitions from any state come before the state's own, so list order
// is priority.
int Animator::pickTransition() const {
  for (uint16_t k : ctrl_->anyTransitions) {
    const AnimTransition& t = ctrl_->transitions[k];
    // Otherwise a condition that stays true would re-enter the same state each frame and keep it
    // at its start.
    if (t.to == state_ && !t.restart) continue;
    if (holds(t)) return k;
  }
  for (uint16_t k : ctrl_->states[static_cast<size_t>(state_)].transitions)
    if (holds(ctrl_->transitions[k])) return k;
  return -1;
}

void Animator::fire(const AnimTransition& t) {
  // The triggers this transition tested are used up by it.
  for (const AnimCondition& c : t.conditions)
    if (c.op == AnimCondOp::If && ctrl_->params[c.param].type == AnimParamType::Trigger) values_[c.param].i = 0;
  double start = t.offset;
  // Mirroring replaces the offset: leaving one state at 0.3 enters the next at 0.7, which is 1.4
  // seconds into a 2 second clip. It is worked out before enter, which overwrites the state and
  // clock it reads.
  if (t.mirror) start = 1.0 - std::clamp(static_cast<double>(normalizedTime()), 0.0, 1.0);
  enter(t.to, start * ctrl_->states[static_cast<size_t>(t.to)].length());
}

// --- the frame -----------------------------------------------------------------------

void Animator::advance(float dt) {
  if (!ctrl_) {
    // A load that found no system is tried again; one that finished without a controller is not.
    if (loaded_ || !load()) return;
  }
  const AnimState* s = &ctrl_->states[static_cast<size_t>(state_)];
  if (fresh_)
    fresh_ = false;
  else
    time_ += static_cast<double>(dt) * speed_ * s->speed;
  // A NaN would survive every later addition, so the clock starts again from 0.
  if (!std::isfinite(time_)) time_ = 0.0;
  sounds();  // the state's own, up to now

  // Exit times depend on the clock, so states that have them are tested each frame, others only
  // when checkNow_ asks for it.
  if (checkNow_ || s->hasExitTimes) {
    int k = pickTransition();
    if (k >= 0)
      fire(ctrl_->transitions[static_cast<size_t>(k)]);
    else
      checkNow_ = false;
  }
  sounds();  // a state just entered sounds its start in the same frame
  applyPose();
}

void Animator::applyPose() {
  if (settled_) return;
  const AnimState& s = ctrl_->states[static_cast<size_t>(state_)];
  double rate = static_cast<double>(speed_) * s.speed;
  if (!s.clip || s.clip->length <= 0.0f) {
    // A clip without length has a single pose, so it is written once and then left alone.
    if (s.clip) rig_.apply(*s.clip, s.trackChannel, 0.0f);
    settled_ = true;
    return;
  }
  rig_.apply(*s.clip, s.trackChannel, s.clip->localTime(time_, s.loop));
  double len = s.clip->length;
  // Judged after writing, so the final pose is in place. A clip that does not loop settles at the
  // end it is heading for: at rate -1 that is time 0, not its length. A looping clip with length
  // settles only at rate 0.
  settled_ = rate == 0.0 || (!s.loop && ((rate > 0.0 && time_ >= len) || (rate < 0.0 && time_ <= 0.0)));
}

// --- registration ----------------------------------------------------------------------

void Animator::registerClass(ClassRegistry& r) {
  r.add<Animator>("Animator")
      .property<std::string>(
          "controller", [](const Animator& a) { return a.controller_; },
          [](Animator& a, const std::string& v) { a.setController(v); })
      .property<float>(
          "speed", [](const Animator& a) { return a.speed_; },
          [](Animator& a, float v) {
            // Sets the field without the trace event of setSpeed, but still wakes a settled pose.
            a.speed_ = v;
            a.settled_ = false;
          })
      .range(-100, 100)
      .op<&Animator::opSetTrigger>("SetTrigger")
      .op<&Animator::opResetTrigger>("ResetTrigger")
      .op<&Animator::opPlay>("Play");
}

}  // namespace zirna

#pragma once
// An animation controller at work on one object: the controller named by
// `controller` (anim/<name>.json under the asset folder), this object's
// values of its parameters, the state it is in and how far into it.
// The AnimSystem advances it every frame in game time; the game sets
// parameters, fires triggers and plays states by name.
//
// Every call that changes something is a trace event "anim" with the
// fields op ("bool", "int", "float", "trigger", "play", "speed"), object,
// name and value, written when the call is made. Setting a parameter to
// the value it already has changes nothing and writes nothing.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/anim/AnimController.h"
#include "platform/anim/AnimRig.h"
#include "platform/core/Component.h"

namespace zirna {

class AnimSystem;
class ClassRegistry;

class Animator : public Component {
 public:
  void onEnable() override;
  void onDisable() override;

  // The controller asset's name. Changing it starts over with the new one.
  const std::string& controller() const { return controller_; }
  void setController(std::string name);
  // Playback speed, multiplying every state's own speed (default 1).
  float speed() const { return speed_; }
  void setSpeed(float s);

  void setBool(Name param, bool v);
  void setInt(Name param, int v);
  void setFloat(Name param, float v);
  // A trigger stays set until a transition that tests it fires (and
  // consumes it) or it is reset.
  void setTrigger(Name param);
  void resetTrigger(Name param);
  bool getBool(Name param) const;
  int getInt(Name param) const;
  float getFloat(Name param) const;
  bool getTrigger(Name param) const;
  bool hasParameter(Name param) const;

  // Enters `state` at `normalizedTime` (0 its start, 1 its end).
  void play(Name state, float normalizedTime = 0.0f);
  // The current state's name ("" without a controller).
  const std::string& currentState() const;
  bool isInState(Name state) const;
  // How far into the current state: 0 at entry, 1 after one length of its
  // clip, going past 1 as a looping state repeats. A state without a clip
  // (or with a single-pose clip) reads 1.
  float normalizedTime() const;

  // What the current state plays, for skinned models that play their own
  // clip of the state's name in step with it (the GPU skinning hook).
  struct Playback {
    const std::string* state = nullptr;  // nullptr without a controller
    const AnimClip* clip = nullptr;      // the state's own clip, if any
    double time = 0.0;                   // seconds into the state, at its speed
    float normalized = 0.0f;             // as normalizedTime()
    bool loop = false;
  };
  Playback playback() const;

  // The loaded controller (nullptr when none is named or it cannot be read).
  const AnimController* asset() const;

  // One frame of `dt` seconds of game time; called by the AnimSystem.
  void advance(float dt);

  static void registerClass(ClassRegistry& r);

 private:
  friend class AnimSystem;

  bool ensureLoaded() const;
  bool load();
  int param(Name n, AnimParamType type, const char* call) const;
  void enter(int state, double time);
  // Plays the current state's clip sounds between the last call and now.
  void sounds();
  static constexpr double kSoundLead = 1e-6;  // a sound at a state's very start belongs to it
  void fire(const AnimTransition& t);
  bool holds(const AnimTransition& t) const;
  int pickTransition() const;
  void applyPose();
  void reportOnce(Name what, const std::string& line) const;
  void trace(const char* op, const std::string& name, const nlohmann::ordered_json& value) const;

  // Operations reachable by name (messages, bindings, the script).
  void opSetTrigger(std::string name) { setTrigger(Name(name)); }
  void opResetTrigger(std::string name) { resetTrigger(Name(name)); }
  void opPlay(std::string state) { play(Name(state)); }

  std::string controller_;
  float speed_ = 1.0f;

  // Filled on first use (loading is lazy so that calls made before the
  // first frame already find the parameters).
  bool loaded_ = false;
  const AnimController* ctrl_ = nullptr;
  std::vector<AnimValue> values_;
  AnimRig rig_;
  int state_ = 0;
  double time_ = 0.0;       // seconds into the current state, at its speed
  double soundsFrom_ = -kSoundLead;  // clip sounds up to here have played
  bool fresh_ = false;      // entered by play(): hold the given time for this frame
  bool checkNow_ = true;    // parameters changed: transitions need a look
  bool settled_ = false;    // the pose cannot change until something else does
  mutable std::vector<Name> reported_;

  AnimSystem* system_ = nullptr;
  int32_t systemIndex_ = -1;
};

}  // namespace zirna

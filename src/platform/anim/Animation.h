#pragma once
// Plays simple clips by name on its object (a safe door swinging open, a
// lid, a lamp): `clips` lists the clip assets it may play
// (anim/<name>.json under the asset folder). One clip plays at a time, in
// game time; a clamped clip stops on its last pose, a looping one runs
// until stopped. Each play call is a trace event "anim" with op "clip",
// the object, the clip's name and whether it started.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/anim/AnimRig.h"
#include "platform/core/Component.h"

namespace zirna {

class AnimSystem;
class ClassRegistry;

class Animation : public Component {
 public:
  std::vector<std::string> clips;
  bool playOnStart = false;  // play the first clip of the list when it first runs

  void onEnable() override;
  void onDisable() override;
  void onStart() override;

  // Starts the listed clip `name` from its beginning; false (with one error
  // line) if it is not in the list or cannot be read.
  bool play(const std::string& name);
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  bool isPlaying(const std::string& name) const;
  // The clip playing or played last ("" before any).
  const std::string& currentClip() const;
  // Seconds since the current clip started.
  float time() const { return static_cast<float>(time_); }

  // One frame of `dt` seconds of game time; called by the AnimSystem.
  void advance(float dt);

  static void registerClass(ClassRegistry& r);

 private:
  bool ensureLoaded();
  void opPlay(std::string name) { play(name); }

  std::vector<std::string> loadedNames_;  // `clips` as it was when loaded
  bool loaded_ = false;
  std::vector<const AnimClip*> assets_;              // per listed clip; nullptr if unreadable
  std::vector<std::vector<uint16_t>> trackChannel_;  // per listed clip: track -> rig channel
  AnimRig rig_;
  int current_ = -1;
  double time_ = 0.0;
  double soundsFrom_ = 0.0;  // clip sounds up to here have played
  bool playing_ = false;
  bool fresh_ = false;
  std::vector<std::string> reported_;

  AnimSystem* system_ = nullptr;
  int32_t systemIndex_ = -1;
  friend class AnimSystem;
};

}  // namespace zirna

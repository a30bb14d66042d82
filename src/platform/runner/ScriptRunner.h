#pragma once
// Runs the input script: at the start of each frame, every command that is
// due (its "at" reached, no "wait" pending) is carried out in order.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/runner/Script.h"

namespace zirna {

class World;
class GameObject;
class Input;
class PrefsStore;

class ScriptRunner {
 public:
  ScriptRunner(World& world, Input& input, PrefsStore* prefs, Script script);

  // `now`: unscaled seconds at the start of this frame.
  void runDue(double now);
  bool done() const { return next_ >= script_.commands().size(); }
  bool quitRequested() const { return quit_; }
  // The window runner writes screenshots; without it the verb is a warning.
  std::function<bool(const std::string& file, std::string& err)> screenshot;

 private:
  void run(const ScriptCommand& c, double now);
  double played() const;
  void error(const ScriptCommand& c, const std::string& what);
  void finger(const ScriptCommand& c);
  GameObject* object(const ScriptCommand& c);
  // The object tagged with the game's player tag; an error when there is none.
  GameObject* player(const ScriptCommand& c);

  World& world_;
  Input& input_;
  PrefsStore* prefs_;
  Script script_;
  size_t next_ = 0;
  double waitUntil_ = 0.0;         // unscaled seconds
  uint64_t waitFrame_ = 0;         // the frame count
  double waitGameUntil_ = 0.0;     // game time played
  bool quit_ = false;
};

}  // namespace zirna

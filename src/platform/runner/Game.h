#pragma once
// The game put together: class roster, world, engine systems, settings
// store, device services, input, trace and script. Both runners drive it
// one frame at a time.
#include <functional>
#include <memory>
#include <string>

#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/runner/RunOptions.h"

namespace zirna {

class World;
class AppServices;
class PrefsStore;
class TraceWriter;
class ScriptRunner;

class Game {
 public:
  using RegisterFn = std::function<void(ClassRegistry&)>;
  // `registerGame` adds the game's own component classes to the roster.
  Game(RunOptions options, RegisterFn registerGame);
  ~Game();

  // Reads the config and the script, opens the settings store, builds the
  // world and loads the first scene. false and `err` (one line) on bad input.
  bool start(std::string& err);
  // One frame: input settles, due script commands run, the world steps.
  void frame(double dt);
  // The script quit, the game quit, or the frame or time limit was reached.
  bool shouldEnd() const;
  // Writes the final dump, if asked for.
  bool finish(std::string& err);

  // The game's boot scene: where a run without --scene starts when the
  // asset folder has it (otherwise the first scene of the scene list).
  std::string bootScene;

  // The window runner's devices write into the input here, each frame after
  // it settles and before the script and the frame run.
  std::function<void(Input&, double dt)> inputSource;

  World& world() { return *world_; }
  Input& input() { return input_; }
  AppServices& app() { return *app_; }
  PrefsStore& prefs() { return *prefs_; }
  ScriptRunner* script() { return script_.get(); }
  const RunOptions& options() const { return opts_; }
  long framesRun() const { return frames_; }

 private:
  RunOptions opts_;
  RegisterFn registerGame_;
  ClassRegistry registry_;
  std::unique_ptr<World> world_;
  Input input_;
  std::unique_ptr<AppServices> app_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<TraceWriter> trace_;
  std::unique_ptr<ScriptRunner> script_;
  long frames_ = 0;
  double elapsed_ = 0.0;
};

}  // namespace zirna

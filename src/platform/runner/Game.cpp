/*
 * Builds a run in start, steps it in frame, and closes its trace and dump in finish. Bad options
 * are caught early: config and script are read before the world exists, and the script's values
 * are checked as soon as the class registry is final. The world holds plain pointers to the input,
 * app services and settings store owned here, so the order of construction and teardown matters.
 * The caller sets bootScene and inputSource from outside; bootScene has to be set before start.
 */
#include "platform/runner/Game.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/JsonReader.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/runner/EngineClasses.h"
#include "platform/runner/ScriptRunner.h"
#include "platform/runner/StateDump.h"
#include "platform/runner/TraceWriter.h"
#include "platform/scene/AssetLibrary.h"
#include "platform/scene/Resources.h"
#include "platform/services/AppServices.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

namespace {
using Json = nlohmann::ordered_json;

// The option wins over the ZIRNA_ASSETS variable, which wins over the folder built into the
// program. A variable that is set but empty counts as unset.
std::string assetDir(const RunOptions& o) {
  if (!o.assets.empty()) return o.assets;
  if (const char* e = std::getenv("ZIRNA_ASSETS"); e && *e) return e;
  return ZIRNA_ASSET_DIR;
}
}  // namespace

Game::Game(RunOptions options, RegisterFn registerGame)
    : opts_(std::move(options)), registerGame_(std::move(registerGame)) {}

// The trace is detached first, so nothing the world does while it is torn down reaches the writer.
// Script and world are then reset by hand because world_ is declared before the services: left to
// the default order it would go last, after the objects it was given pointers to.
Game::~Game() {
  if (world_) world_->setTrace(nullptr);
  script_.reset();
  world_.reset();
}

bool Game::start(std::string& err) {
  AppOptions appOpts;
  appOpts.language = opts_.lang;
  appOpts.headless = opts_.headless;
  appOpts.touch = opts_.touch;
  if (!opts_.config.empty()) {
    if (!std::filesystem::exists(opts_.config)) {
      err = opts_.config + ": cannot open config file";
      return false;
    }
    if (!JsonReader::readFile(opts_.config, appOpts.config, err)) return false;
    if (!appOpts.config.is_object()) {
      err = opts_.config + ": expected a JSON object of settings";
      return false;
    }
  }
  Script script;
  if (!opts_.script.empty() && !script.load(opts_.script, err)) return false;

  registerEngineClasses(registry_);
  if (registerGame_) registerGame_(registry_);
  registry_.finalize();
  // This has to wait for finalize, since it looks up the classes and fields that the script's
  // "set" lines name, the game's own among them.
  if (!script.checkValues(registry_, err)) return false;
  world_ = std::make_unique<World>(registry_, WorldOptions{assetDir(opts_), opts_.seed});
  if (!opts_.trace.empty()) {
    trace_ = std::make_unique<TraceWriter>(*world_, opts_.trace);
    if (!trace_->ok()) {
      err = opts_.trace + ": cannot write the trace";
      return false;
    }
    world_->setTrace(trace_.get());
  }
  // The options are moved away here, so appOpts must not be read below this line.
  app_ = std::make_unique<AppServices>(*world_, std::move(appOpts));
  World* w = world_.get();
  prefs_ = std::make_unique<PrefsStore>(opts_.dataDir, [w](const std::string& line) { w->logError(line); });
  // Each change to the store becomes one "prefs" event when a trace is attached. Only a set
  // carries a value, written in the type it was stored with.
  prefs_->setObserver([w](const PrefsEvent& e) {
    if (!w->trace()) return;
    Json f;
    switch (e.op) {
      case PrefsEvent::Op::Set: f["op"] = "set"; break;
      case PrefsEvent::Op::Delete: f["op"] = "delete"; break;
      case PrefsEvent::Op::DeleteAll: f["op"] = "delete_all"; break;
    }
    f["key"] = e.key;
    if (e.op == PrefsEvent::Op::Set) {
      switch (e.value.type) {
        case PrefsValue::Type::Int: f["value"] = e.value.i; break;
        case PrefsValue::Type::Float: f["value"] = e.value.f; break;
        case PrefsValue::Type::Text: f["value"] = e.value.s; break;
      }
    }
    w->trace()->event("prefs", std::move(f));
  });
  // The services go in before any system is made, so a system's constructor can already find them.
  // Engine systems are added before the game's own for the same reason.
  world_->provide<Input>(&input_);
  world_->provide<AppServices>(app_.get());
  world_->provide<PrefsStore>(prefs_.get());
  installEngineSystems(*world_, opts_.headless);
  for (const ClassRegistry::SystemFactory& make : registry_.gameSystems()) world_->addSystem(make(*world_));
  // Headless, the screen is as --size says (the window runner follows its window).
  if (UiSystem* ui = world_->system<UiSystem>()) ui->setScreenSize(opts_.width, opts_.height);
  installOnlineServices(*world_, *app_, opts_.dataDir, opts_.headless);
  script_ = std::make_unique<ScriptRunner>(*world_, input_, prefs_.get(), std::move(script));

  // Three ways to the first scene: a scene given in the options, else bootScene if the assets have
  // it, else the first listed scene. Only the first way loads the direct-start resources, and it
  // does so before the scene, so its objects find them there. A resource without a file is
  // skipped; one that fails to load ends the start.
  std::string first = opts_.scene;
  if (first.empty() && !bootScene.empty() && world_->assets().hasScene(bootScene)) {
    first = bootScene;
  } else if (first.empty()) {
    std::vector<std::string> names;
    if (!world_->assets().sceneNames(names, err)) return false;
    first = names.front();
  } else {
    // A level started directly finds what the game's boot would have made;
    // one that cannot be read stops the start like a bad scene.
    for (const std::string& res : registry_.directStartResources()) {
      if (!std::ifstream(world_->assets().templatePath(res)).good()) continue;
      GameObject* made = world_->resources().load(res, err);
      if (!made) return false;
      world_->instantiate(*made);
    }
  }
  if (!world_->loadSceneNow(first, err)) return false;
  return true;
}

void Game::frame(double dt) {
  input_.beginFrame();
  if (inputSource) inputSource(input_, dt);
  // Commands are due by the time the frame starts at.
  const double startsAt = elapsed_;
  world_->beginFrame(dt);
  script_->runDue(startsAt);
  if (script_->quitRequested()) return;
  world_->runFrame();
  ++frames_;
  elapsed_ += dt;
}

// A negative limit means no limit, and a limit of 0 ends the run before its first frame. The 1e-9
// absorbs rounding: sixty steps of 1/60 may add up to just under 1, which would otherwise cost a
// 61st frame.
bool Game::shouldEnd() const {
  if (script_ && script_->quitRequested()) return true;
  if (app_ && app_->quitRequested()) return true;
  if (opts_.frames >= 0 && frames_ >= opts_.frames) return true;
  if (opts_.seconds >= 0 && elapsed_ + 1e-9 >= opts_.seconds) return true;
  return false;
}

bool Game::finish(std::string& err) {
  // The trace is flushed before the dump is tried, so a failed dump does not lose it. Its error
  // waits in traceErr because a dump error is reported in preference.
  std::string traceErr;
  const bool traced = !trace_ || trace_->flush(traceErr);
  if (!opts_.dump.empty() && !StateDump::write(*world_, prefs_.get(), opts_.dump, err)) return false;
  if (!traced) err = traceErr;
  return traced;
}

}  // namespace zirna

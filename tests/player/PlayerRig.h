#pragma once
// The game's world as the runners build it (engine classes and systems, the
// game's roster, input, a settings store, a trace), stepped in frames of
// 1/60 s, on a scene of tests/fixtures/scenes that takes the player from
// the game's own template. The asset folder is put together in a temporary
// folder: the fixture scenes beside the game's templates, controllers and
// sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame/GameRoster.h"
#include "platform/anim/Animator.h"
#include "platform/core/TraceSink.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/runner/EngineClasses.h"
#include "platform/runner/Script.h"
#include "platform/runner/ScriptRunner.h"
#include "player/FirstPersonController.h"
#include "player/Player.h"
#include "player/RotateCamera.h"
#include "support/ProcessTemp.h"

namespace zirna::test {

// Every trace event with the game time it was made at (the fixed-step
// clock inside a physics step).
struct Recorded {
  std::string ev;
  nlohmann::ordered_json fields;
  double gameTime;
  uint64_t frame = 0;  // the frame it was made in
};

class RecordingTrace : public TraceSink {
 public:
  explicit RecordingTrace(const World* w = nullptr) : world(w) {}
  void event(std::string_view ev, nlohmann::ordered_json fields) override {
    events.push_back(Recorded{std::string(ev), std::move(fields), world ? world->time().timeD() : 0.0,
                              world ? world->time().frameCount() : 0});
  }
  // Game times of the one-shots played on the source at `path`.
  std::vector<double> oneShots(const std::string& path) const {
    std::vector<double> t;
    for (const Recorded& e : events)
      if (e.ev == "audio" && e.fields["op"] == "oneshot" && e.fields["source"] == path) t.push_back(e.gameTime);
    return t;
  }
  const World* world;
  std::vector<Recorded> events;
};

inline std::string assetRoot() {
  namespace fs = std::filesystem;
  const fs::path root = processTemp("player-assets");
  fs::create_directories(root);
  // A folder left by an earlier process of the same number may point at
  // another checkout: links are made again unless they point here.
  auto link = [&](const char* name, const fs::path& to) {
    const fs::path at = root / name;
    std::error_code ec;
    if (fs::is_symlink(at) && fs::read_symlink(at, ec) == to) return;
    fs::remove_all(at, ec);
    fs::create_directory_symlink(to, at);
  };
  link("scenes", fs::path(ZIRNA_TEST_DIR) / "fixtures" / "scenes");
  link("templates", fs::path(ZIRNA_ASSET_DIR) / "templates");
  link("anim", fs::path(ZIRNA_ASSET_DIR) / "anim");
  link("sounds", fs::path(ZIRNA_ASSET_DIR) / "sounds");
  link("ui", fs::path(ZIRNA_ASSET_DIR) / "ui");
  link("models", fs::path(ZIRNA_ASSET_DIR) / "models");
  link("textures", fs::path(ZIRNA_ASSET_DIR) / "textures");
  return root.string();
}

// A fresh settings folder per test (or a given one, to share a store).
inline std::string freshDataDir(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path dir = processTemp("player-data-" + name);
  fs::remove_all(dir);
  return dir.string();
}

class PlayerRig {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  // `assets`: another asset folder (the game's own, for its scenes); the
  // fixtures' when empty. `before` runs on the world just before the scene loads.
  explicit PlayerRig(const std::string& scene = "PlayerRoom", std::string dataDir = "", const std::string& assets = "",
                     const std::function<void(World&)>& before = {})
      : trace() {
    registerEngineClasses(registry);
    registerGameClasses(registry);
    registry.finalize();
    world = std::make_unique<World>(registry, WorldOptions{assets.empty() ? assetRoot() : assets, 1});
    world->setLogOutput([this](bool error, const std::string& line) { (error ? errors : logs).push_back(line); });
    if (dataDir.empty()) dataDir = freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    prefs = std::make_unique<PrefsStore>(dataDir, [this](const std::string& line) { errors.push_back(line); });
    world->provide<Input>(&input);
    world->provide<PrefsStore>(prefs.get());
    installEngineSystems(*world, true);
    trace.world = world.get();
    world->setTrace(&trace);
    if (before) before(*world);
    std::string err;
    if (!world->loadSceneNow(scene, err)) ADD_FAILURE() << err;
    bind();
  }
  ~PlayerRig() { world->setTrace(nullptr); }

  // The player's parts, looked up again after a scene load.
  void bind() {
    player = world->findWithTag(Name("Player"));
    if (!player) {
      ADD_FAILURE() << "no player in the scene";
      return;
    }
    camera = player->find("Camera");
    fp = player->getComponent<FirstPersonController>();
    rc = player->getComponent<RotateCamera>();
    state = player->getComponent<Player>();
    anim = player->getComponent<Animator>();
    body = player->getComponent<Rigidbody>();
  }

  // Frames of 1/60 s; keys pressed with press() go down in the first one.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      input.beginFrame();
      for (Name k : pending_) input.pressKey(k);
      pending_.clear();
      world->step(kFrame);
    }
  }
  void press(const char* key) { pending_.emplace_back(key); }
  void axes(float h, float v) {
    input.setAxis(Name("Horizontal"), h);
    input.setAxis(Name("Vertical"), v);
  }
  void look(float mx, float my) {
    input.setAxis(Name("Mouse X"), mx);
    input.setAxis(Name("Mouse Y"), my);
  }
  // Runs script commands at once, as the runners do at the start of a frame.
  void script(const std::string& lines) {
    Script s;
    std::string err;
    ASSERT_TRUE(s.parse(lines, "test", err)) << err;
    ScriptRunner runner(*world, input, prefs.get(), std::move(s));
    runner.runDue(1e9);
  }
  // Puts the player at `p` at rest and lets the contacts settle.
  void placeAt(const Vec3& p, int settle = 20) {
    player->transform().setPosition(p);
    body->setVelocity(Vec3(0.0f));
    frames(settle);
  }
  void send(const char* op, const Arg& arg = {}) { world->sendMessage(*player, Name(op), arg); }
  double fixedTime() const { return world->time().fixedTime(); }

  ClassRegistry registry;
  std::unique_ptr<World> world;
  Input input;
  std::unique_ptr<PrefsStore> prefs;
  RecordingTrace trace;
  std::vector<std::string> logs, errors;

  GameObject* player = nullptr;
  GameObject* camera = nullptr;
  FirstPersonController* fp = nullptr;
  RotateCamera* rc = nullptr;
  Player* state = nullptr;
  Animator* anim = nullptr;
  Rigidbody* body = nullptr;

 private:
  std::vector<Name> pending_;
};

}  // namespace zirna::test

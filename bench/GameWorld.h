#pragma once
// The game's world as the benchmarks run it: every engine and game class
// registered (and any of the benchmark's own), the engine's systems
// installed as the headless game has them, input the benchmark writes, and
// the log kept out of the timings; the first error line is kept for the
// benchmark to report.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "frame/GameRoster.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/runner/EngineClasses.h"

namespace zirna::bench {

struct GameWorld {
  ClassRegistry registry;
  std::unique_ptr<World> world;
  Input input;
  std::string firstError;
  // Told of every line the world logs (after the first error is kept).
  std::function<void(bool error, const std::string& line)> onLog;

  explicit GameWorld(const std::function<void(ClassRegistry&)>& ownClasses = {}) {
    registerEngineClasses(registry);
    registerGameClasses(registry);
    if (ownClasses) ownClasses(registry);
    registry.finalize();
    world = std::make_unique<World>(registry, WorldOptions{ZIRNA_ASSET_DIR, 1});
    world->setLogOutput([this](bool error, const std::string& line) {
      if (error && firstError.empty()) firstError = line;
      if (onLog) onLog(error, line);
    });
    world->provide<Input>(&input);
    installEngineSystems(*world, true);
  }

  // Loads a scene now; a scene that cannot be read stops the benchmark.
  void loadOrThrow(const std::string& scene) {
    std::string err;
    if (!world->loadSceneNow(scene, err)) throw std::runtime_error(err);
  }
};

}  // namespace zirna::bench

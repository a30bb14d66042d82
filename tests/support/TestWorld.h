#pragma once
// A world for unit tests: a registry the test fills, a world stepped in
// frames of 1/60 s, and the log lines it wrote.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna::test {

class TestWorld {
 public:
  explicit TestWorld(const std::function<void(ClassRegistry&)>& registerClasses = {},
                     std::string assetDir = ZIRNA_TEST_DIR "/fixtures", uint64_t seed = 1) {
    if (registerClasses) registerClasses(registry);
    registry.finalize();
    world = std::make_unique<World>(registry, WorldOptions{std::move(assetDir), seed});
    world->setLogOutput([this](bool error, const std::string& line) { (error ? errors : logs).push_back(line); });
  }

  World& operator*() { return *world; }
  World* operator->() { return world.get(); }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) world->step(1.0 / 60.0);
  }
  // Steps until `seconds` of unscaled time have passed.
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

  ClassRegistry registry;
  std::unique_ptr<World> world;
  std::vector<std::string> logs;
  std::vector<std::string> errors;
};

}  // namespace zirna::test

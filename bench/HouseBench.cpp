// The house, scene "1", as the game runs it headless: loading it (scene
// file, templates, models, the navigation mesh built on the second frame),
// and a frame after nightfall with the old woman chasing the player, who
// walks in a circle through the hall (logic, physics and navigation
// together; 0 allocations a steady frame is the aim).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "AllocCounter.h"
#include "GameWorld.h"
#include "platform/nav/NavWorld.h"
#include "platform/scene/Resources.h"

using namespace zirna;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct House : bench::GameWorld {
  House() {
    // What the boot makes before a level, as for a level started directly.
    std::string err;
    for (const std::string& res : registry.directStartResources()) {
      GameObject* made = world->resources().load(res, err);
      if (!made) throw std::runtime_error(err);
      world->instantiate(*made);
    }
  }

  void load() {
    loadOrThrow("1");
    world->step(kFrame);
    world->step(kFrame);  // the navigation mesh is built on the second frame
  }
};

void BM_HouseLoad(benchmark::State& state) {
  House h;
  for (auto _ : state) {
    h.load();
    benchmark::DoNotOptimize(h.world->system<NavWorld>());
  }
}
BENCHMARK(BM_HouseLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HouseChaseFrame(benchmark::State& state) {
  House h;
  h.load();
  // Past the cut-scene and nightfall, she starts in the hall's far corner.
  if (GameObject* z = h.world->findObject("Zirna")) z->transform().setPosition({5.0f, 0.1f, 5.0f});
  for (int i = 0; i < 21 * 60; ++i) h.world->step(kFrame);
  GameObject* player = h.world->findWithTag(Name("Player"));
  if (!player) throw std::runtime_error("no player");
  player->transform().setPosition({2.0f, 1.12f, 2.5f});
  h.input.setAxis(Name("Vertical"), 1.0f);
  h.input.setAxis(Name("Mouse X"), 0.35f);  // a steady turn: a circle in the hall
  for (int i = 0; i < 120; ++i) h.world->step(kFrame);
  const uint64_t before = bench::allocations();
  for (auto _ : state) h.world->step(kFrame);
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::allocations() - before) /
                                                          static_cast<double>(state.iterations()));
  // She is after him: how far she is when the timing ends.
  if (GameObject* z = h.world->findObject("Zirna"))
    state.counters["her_distance"] = glm::length(z->transform().position() - player->transform().position());
}
BENCHMARK(BM_HouseChaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

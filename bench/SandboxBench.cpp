// The sandbox under load: the game's "Mod" scene with the player walking a
// loop round the hall while the panel's spawn command adds old women (and
// every tenth spawn an ally) beside him, one a frame, from 0 to 1,000
// enemies (or without allies). At 100, 500 and 1,000 enemies the spawning pauses for 300 frames
// and the median and 99th-percentile frame times are taken; at 1,000 the
// heap allocations of those steady frames are counted. The player is
// invincible, so the crowd keeps walking after him instead of stopping to
// strike. One run; run by hand:
//   build/bench/zirna_bench --benchmark_filter=Sandbox
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "GameWorld.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "player/Player.h"
#include "sandbox/ModMenu.h"

using namespace zirna;

namespace {

// Round the hall's open floor, facing the way he walks, at about 2.5 units/s.
struct HallWalk : Component {
  float t = 0.0f;
  void onFixedUpdate() override {
    t += world().time().deltaTime() * 0.4f;
    const Vec3 at(std::sin(t) * 6.0f, 1.1f, -2.0f + std::cos(t) * 6.0f);
    const Vec3 ahead(std::cos(t), 0.0f, -std::sin(t));
    transform().setPositionAndRotation(at, math::lookRotation(ahead));
    if (Rigidbody* b = getComponent<Rigidbody>()) b->setVelocity(Vec3(0.0f));
  }
};

struct Sandbox : bench::GameWorld {
  ModMenu* menu = nullptr;
  int noRoom = 0;

  Sandbox() : GameWorld([](ClassRegistry& r) { r.add<HallWalk>("HallWalk"); }) {
    onLog = [this](bool, const std::string& line) {
      if (line == "no spawning") ++noRoom;
    };
    std::string err;
    if (!world->loadSceneNow("Mod", err)) firstError = err;
  }

  void start() {
    frame();
    frame();
    menu = world->findFirst<ModMenu>();
    Player* p = world->findFirst<Player>();
    p->invincible = true;
    p->gameObject().addComponent<HallWalk>();
  }

  // One frame's wall time; `cpu` gets the time this thread ran, which a
  // machine shared with other work does not stretch.
  double frame(double* cpu = nullptr) {
    input.beginFrame();
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = threadCpuMs();
    world->step(1.0 / 60.0);
    if (cpu) *cpu = threadCpuMs() - c0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }

  static double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
  }
};

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

void BM_SandboxCrowdRamp(benchmark::State& state) {
  const bool withAllies = state.range(0) != 0;
  for (auto _ : state) {
    Sandbox s;
    if (!s.firstError.empty()) {
      state.SkipWithError(s.firstError.c_str());
      return;
    }
    s.start();
    int spawns = 0;
    for (int level : {100, 500, 1000}) {
      while (static_cast<int>(s.menu->zirnas.size()) < level && spawns < 3 * level) {
        s.menu->SpawnZirna();
        if (++spawns % 10 == 0 && withAllies && s.menu->aZirnas.size() < 100) s.menu->SpawnAZirna();
        s.frame();
      }
      // Made room for first, so the counted frames' allocations are the game's own.
      std::vector<double> ms, cpu;
      ms.reserve(300);
      cpu.reserve(300);
      const uint64_t before = bench::allocations();
      // ZIRNA_ALLOC_TRACE=N: the stacks of the first N allocations of the steady frames at 1,000.
      if (level == 1000)
        if (const char* n = std::getenv("ZIRNA_ALLOC_TRACE")) bench::traceAllocations(std::atoi(n));
      for (int i = 0; i < 300; ++i) {
        double c = 0.0;
        ms.push_back(s.frame(&c));
        cpu.push_back(c);
      }
      const uint64_t made = bench::allocations() - before;
      const std::string at = std::to_string(level);
      state.counters["p50_ms@" + at] = percentile(ms, 0.5);
      state.counters["p99_ms@" + at] = percentile(ms, 0.99);
      state.counters["p50_cpu_ms@" + at] = percentile(cpu, 0.5);
      state.counters["p99_cpu_ms@" + at] = percentile(cpu, 0.99);
      state.counters["enemies@" + at] = static_cast<double>(s.menu->zirnas.size());
      if (level == 1000)
        state.counters["allocs_per_frame@1000"] = static_cast<double>(made) / 300.0;
    }
    state.counters["allies"] = static_cast<double>(s.menu->aZirnas.size());
    state.counters["no_room"] = s.noRoom;
    if (!s.firstError.empty()) state.SkipWithError(s.firstError.c_str());
  }
}
// With the allies fighting, enemies keep dying (each leaves a dead body, a
// copy); without them the crowd only walks.
BENCHMARK(BM_SandboxCrowdRamp)->ArgName("allies")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// The frame cost of a crowd of old women hunting the player through a
// house (two floors joined by stairs, 24 rooms, furniture): each one the
// game's Zirna template (behaviour, navigation agent, capsule collider,
// animator), the whole engine frame stepped (navigation, physics, animation
// and the game's per-frame calls), the player walking a loop through the
// ground floor. The player is invincible, so they never stop to strike.
// Also the first frame after a crowd is spawned at once, when every new
// enemy runs its creation and start calls and its first look-ups.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BenchHouse.h"
#include "GameWorld.h"
#include "enemies/ZirnaAI.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Resources.h"
#include "player/Player.h"

using namespace zirna;

namespace {

// Walks the player round a loop through the ground floor's rooms.
struct HouseWalk : Component {
  float t = 0.0f;
  void onFixedUpdate() override {
    t += world().time().deltaTime() * 0.15f;  // at about 2.5 units/s
    transform().setPosition(bench::houseLoop(t, 1.1f));
    if (Rigidbody* b = getComponent<Rigidbody>()) b->setVelocity(Vec3(0.0f));
  }
};

struct House : bench::GameWorld {
  NavWorld* nav = nullptr;
  GameObject* player = nullptr;
  std::vector<ZirnaAI*> enemies;
  int boxes = 0;

  House() : GameWorld([](ClassRegistry& r) { r.add<HouseWalk>("HouseWalk"); }) { nav = world->system<NavWorld>(); }

  // A box the player and the enemies collide with and walk on (or around).
  void box(const Vec3& min, const Vec3& max, bool walkable = true) {
    GameObject* o = world->createObject("Box" + std::to_string(boxes++));
    o->transform().setPosition((min + max) * 0.5f);
    o->addComponent<MeshFilter>()->size = max - min;
    o->addComponent<BoxCollider>();
    o->addComponent<NavSurface>()->walkable = walkable;
  }

  // The benchmarks' house, every box solid.
  void build() {
    bench::buildHouse([this](const Vec3& lo, const Vec3& hi, bool walkable) { box(lo, hi, walkable); });
    if (!nav->rebuild()) throw std::runtime_error("house navigation mesh");

    GameObject* proto = world->resources().load("Player");
    if (!proto) throw std::runtime_error("no Player template");
    player = world->instantiate(*proto, Vec3(-12, 1.1f, 0), Quat(1, 0, 0, 0));
    player->addComponent<HouseWalk>();
    player->getComponent<Player>()->invincible = true;
  }

  void spawn(int n) {
    GameObject* proto = world->resources().load("Zirna");
    if (!proto) throw std::runtime_error("no Zirna template");
    for (int i = 0; i < n; ++i) {
      // Spread over the rooms of both floors, a metre apart.
      const int room = i % 24, slot = i / 24;
      const int level = room / 12, r = (room % 12) / 4, c = room % 4;
      const Vec3 at(-16.0f + 8.0f * static_cast<float>(c) + 2.5f + static_cast<float>(slot % 4) * 1.0f,
                    level == 0 ? 0.0f : 3.0f,
                    -12.0f + 8.0f * static_cast<float>(r) + 2.5f + static_cast<float>(slot / 4 % 4) * 1.0f);
      GameObject* o = world->instantiate(*proto, at, Quat(1, 0, 0, 0));
      enemies.push_back(o->getComponent<ZirnaAI>());
    }
  }

  void frame() {
    input.beginFrame();
    world->step(1.0 / 60.0);
  }
};

void BM_EnemyChaseFrame(benchmark::State& state) {
  House h;
  h.build();
  h.spawn(static_cast<int>(state.range(0)));
  for (int i = 0; i < 180; ++i) h.frame();  // past the start-up pause, under way
  if (!h.firstError.empty()) {
    state.SkipWithError(h.firstError.c_str());
    return;
  }
  const uint64_t before = bench::allocations();
  for (auto _ : state) h.frame();
  const uint64_t allocs = bench::allocations() - before;
  int walking = 0;
  for (ZirnaAI* z : h.enemies) walking += glm::length(z->nav->velocity()) > 0.1f ? 1 : 0;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["walking"] = walking;
  state.counters["us_per_enemy"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_EnemyChaseFrame)->ArgName("enemies")->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The frame right after `enemies` copies of the template were made at once
// (timed alone; "spawn_ms" is the copying itself), with look-ups by type
// from the world's index of components by class (index:1) and walking
// every object as before it (index:0).
void BM_EnemySpawnFirstFrame(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double spawnSeconds = 0.0;
  for (auto _ : state) {
    House h;
    h.world->setTypeIndex(state.range(1) != 0);
    h.build();
    for (int i = 0; i < 3; ++i) h.frame();
    const auto t0 = Clock::now();
    h.spawn(static_cast<int>(state.range(0)));
    const auto t1 = Clock::now();
    h.frame();
    const auto t2 = Clock::now();
    if (!h.firstError.empty()) {
      state.SkipWithError(h.firstError.c_str());
      return;
    }
    spawnSeconds += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  state.counters["spawn_ms"] = 1000.0 * spawnSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EnemySpawnFirstFrame)
    ->ArgNames({"enemies", "index"})
    ->ArgsProduct({{10, 100, 500, 1000}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

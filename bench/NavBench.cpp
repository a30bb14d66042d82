// Navigation costs: building the mesh of a house-sized scene (two floors
// joined by stairs, 24 rooms, about 300 boxes) on one thread and on all
// cores, and one frame of a crowd chasing a moving target through it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchHouse.h"
#include "platform/core/World.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavClasses.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavWorld.h"
#include "platform/reflect/ClassRegistry.h"

using namespace zirna;

namespace {

// Renews its agent's destination every frame, as the game's enemies do.
struct Chaser : Component {
  NavAgent* agent = nullptr;
  Transform* target = nullptr;
  void onUpdate() override { agent->setDestination(target->position()); }
};

// Walks a loop through the ground floor's rooms.
struct Runner : Component {
  float t = 0.0f;
  void onUpdate() override {
    t += world().time().deltaTime() * 0.15f;  // at about 2.5 units/s
    transform().setPosition(bench::houseLoop(t, 1.0f));
  }
};

struct Bench {
  ClassRegistry registry;
  std::unique_ptr<World> world;
  NavWorld* nav = nullptr;
  int boxes = 0;

  Bench() {
    MeshFilter::registerClass(registry);
    registerNavClasses(registry);
    registry.add<Chaser>("Chaser");
    registry.add<Runner>("Runner");
    registry.finalize();
    world = std::make_unique<World>(registry, WorldOptions{});
    nav = static_cast<NavWorld*>(&world->addSystem(std::make_unique<NavWorld>(*world)));
  }

  void box(const Vec3& min, const Vec3& max, bool walkable = true) {
    GameObject* o = world->createObject("Box" + std::to_string(boxes++));
    o->transform().setPosition((min + max) * 0.5f);
    o->addComponent<MeshFilter>()->size = max - min;
    o->addComponent<NavSurface>()->walkable = walkable;
  }

  void house() {
    bench::buildHouse([this](const Vec3& lo, const Vec3& hi, bool walkable) { box(lo, hi, walkable); });
  }

  std::vector<NavAgent*> chasers(int n) {
    GameObject* target = world->createObject("Player");
    target->addComponent<Runner>();
    std::vector<NavAgent*> out;
    for (int i = 0; i < n; ++i) {
      // Spread over the rooms of both floors.
      const int room = i % 24, slot = i / 24;
      const int level = room / 12, r = (room % 12) / 4, c = room % 4;
      const Vec3 at(-16.0f + 8.0f * static_cast<float>(c) + 2.5f + static_cast<float>(slot % 4) * 1.0f, level == 0 ? 0.0f : 3.0f,
                    -12.0f + 8.0f * static_cast<float>(r) + 2.5f + static_cast<float>(slot / 4 % 4) * 1.0f);
      GameObject* o = world->createObject("Enemy" + std::to_string(i));
      o->transform().setPosition(at);
      auto* a = o->addComponent<NavAgent>();
      auto* ch = o->addComponent<Chaser>();
      ch->agent = a;
      ch->target = &target->transform();
      a->stoppingDistance = 1.0f;
      out.push_back(a);
    }
    return out;
  }
};

// The mesh's tiles built on one thread, and on one per core (threads 0).
void BM_NavBuildHouse(benchmark::State& state) {
  Bench b;
  b.house();
  b.nav->setBuildThreads(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    bool ok = b.nav->rebuild();
    benchmark::DoNotOptimize(ok);
  }
  const NavBuildStats& s = b.nav->buildStats();
  state.counters["boxes"] = b.boxes;
  state.counters["tiles"] = s.tiles;
  state.counters["polygons"] = s.polygons;
  state.counters["threads"] = s.threads;
  // The same on one thread and on many: the same mesh (its last six digits).
  state.counters["digest"] = static_cast<double>(s.digest % 1000000);
}
BENCHMARK(BM_NavBuildHouse)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One frame of N agents renewing their destination to a target that walks
// through the house, then moved by the crowd.
void BM_NavChaseFrame(benchmark::State& state) {
  Bench b;
  b.house();
  b.nav->rebuild();
  std::vector<NavAgent*> agents = b.chasers(static_cast<int>(state.range(0)));
  for (NavAgent* a : agents) a->avoidance = static_cast<int>(state.range(1));
  for (int i = 0; i < 120; ++i) b.world->step(1.0f / 60.0f);  // under way
  for (auto _ : state) b.world->step(1.0f / 60.0f);
  int moving = 0, partial = 0;
  for (NavAgent* a : agents) {
    moving += glm::length(a->velocity()) > 0.1f ? 1 : 0;
    partial += a->pathStatus() == NavPathStatus::Partial ? 1 : 0;
  }
  state.counters["moving"] = moving;
  state.counters["partial"] = partial;
}
BENCHMARK(BM_NavChaseFrame)
    ->ArgNames({"agents", "avoidance"})
    ->Args({100, 1})
    ->Args({500, 1})
    ->Args({500, 0})
    ->Args({500, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace

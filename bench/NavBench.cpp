// Navigation costs: building the mesh of a house-sized scene (two floors
// joined by stairs, 24 rooms, about 300 boxes), and one frame of a crowd
// chasing a moving target through it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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
    static const Vec3 loop[] = {Vec3(-12, 1, 0), Vec3(12, 1, 0),  Vec3(12, 1, 8),
                                Vec3(-4, 1, 8),  Vec3(-4, 1, -8), Vec3(-12, 1, -8)};
    constexpr int n = sizeof(loop) / sizeof(loop[0]);
    t += world().time().deltaTime() * 0.15f;  // legs of roughly 16 units at 2.5 units/s
    int i = static_cast<int>(t) % n;
    float u = t - static_cast<float>(static_cast<int>(t));
    transform().setPosition(glm::mix(loop[i], loop[(i + 1) % n], u));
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

  // A wall along x (fixed z) or along z (fixed x) with a 1.4-wide door in the middle.
  void wall(bool alongX, float fixed, float from, float to, float y0, float y1, bool door) {
    const float t = 0.1f;
    auto seg = [&](float a, float b) {
      if (alongX)
        box(Vec3(a, y0, fixed - t), Vec3(b, y1, fixed + t));
      else
        box(Vec3(fixed - t, y0, a), Vec3(fixed + t, y1, b));
    };
    if (!door) return seg(from, to);
    const float mid = (from + to) * 0.5f;
    seg(from, mid - 0.7f);
    seg(mid + 0.7f, to);
  }

  // 32 x 24, rooms 8 x 8 (4 by 3 on each floor), upper floor at 3, stairs in the south-west room.
  void house() {
    const float X0 = -16, X1 = 16, Z0 = -12, Z1 = 12;
    box(Vec3(X0, -0.2f, Z0), Vec3(X1, 0.0f, Z1));  // ground
    // Upper floor with the stairwell left open above the flight.
    box(Vec3(X0, 2.8f, -9.8f), Vec3(X1, 3.0f, Z1));
    box(Vec3(-10.5f, 2.8f, Z0), Vec3(X1, 3.0f, -9.8f));
    box(Vec3(X0, 6.0f, Z0), Vec3(X1, 6.2f, Z1));  // roof
    for (int i = 1; i <= 15; ++i) {
      const float x = -15.0f + 0.3f * static_cast<float>(i - 1);
      box(Vec3(x, 0.0f, -11.8f), Vec3(x + 0.3f, 0.2f * static_cast<float>(i), -10.0f));
    }
    for (int level = 0; level < 2; ++level) {
      const float y0 = level == 0 ? 0.0f : 3.0f, y1 = y0 + 2.8f;
      wall(true, Z0, X0, X1, y0, y1, false);
      wall(true, Z1, X0, X1, y0, y1, false);
      wall(false, X0, Z0, Z1, y0, y1, false);
      wall(false, X1, Z0, Z1, y0, y1, false);
      for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
          wall(true, Z0 + 8.0f * static_cast<float>(r), X0 + 8.0f * static_cast<float>(c), X0 + 8.0f * static_cast<float>(c + 1),
               y0, y1, true);
      for (int c = 1; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
          wall(false, X0 + 8.0f * static_cast<float>(c), Z0 + 8.0f * static_cast<float>(r), Z0 + 8.0f * static_cast<float>(r + 1),
               y0, y1, true);
      // Furniture: the corners, the quarter points along the walls (clear of
      // the doors) and a table in the middle.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
          if (level == 0 && r == 0 && c == 0) continue;  // the stairwell
          const float rx = X0 + 8.0f * static_cast<float>(c), rz = Z0 + 8.0f * static_cast<float>(r);
          const Vec2 spots[] = {{1.0f, 1.0f}, {7.0f, 1.0f}, {1.0f, 7.0f}, {7.0f, 7.0f}, {2.0f, 0.7f},
                                {6.0f, 7.3f}, {0.7f, 6.0f}, {7.3f, 2.0f}, {4.0f, 4.0f}};
          int k = 0;
          for (const Vec2& s : spots) {
            if (rx + s.x < -10.0f && rz + s.y < -9.3f) continue;  // over the stairwell
            const float h = (k++ % 3 == 0) ? 2.0f : 0.8f, half = (k % 2) ? 0.5f : 0.4f;
            box(Vec3(rx + s.x - half, y0, rz + s.y - half), Vec3(rx + s.x + half, y0 + h, rz + s.y + half), false);
          }
        }
    }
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

void BM_NavBuildHouse(benchmark::State& state) {
  Bench b;
  b.house();
  for (auto _ : state) {
    bool ok = b.nav->rebuild();
    benchmark::DoNotOptimize(ok);
  }
  const NavBuildStats& s = b.nav->buildStats();
  state.counters["boxes"] = b.boxes;
  state.counters["tiles"] = s.tiles;
  state.counters["polygons"] = s.polygons;
}
BENCHMARK(BM_NavBuildHouse)->Unit(benchmark::kMillisecond);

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

// Physics costs: ray casts in a house-sized scene (two floors of rooms,
// walls, doors' frames and furniture: about 300 static boxes, with the
// player's capsule in it), and one physics step with 200 moving bodies
// piled in a room.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/ClassRegistry.h"

using namespace zirna;

namespace {

// Everything a benchmark needs to run physics without a game around it. The classes are registered
// and the registry finalized before the World is built from it, and the registry is declared first
// so that it is destroyed after the World. The physics pointer does not own its target: the system
// is moved into the World and goes with it.
struct Scene {
  ClassRegistry registry;
  std::unique_ptr<World> world;
  PhysicsWorld* physics = nullptr;

  Scene() {
    registerPhysicsClasses(registry);
    registry.finalize();
    world = std::make_unique<World>(registry);
    world->setLogOutput([](bool, const std::string&) {});
    physics = static_cast<PhysicsWorld*>(&world->addSystem(std::make_unique<PhysicsWorld>(*world)));
  }

  // Without a Rigidbody the box is plain static geometry, which is what walls, slabs and furniture
  // use. The position is the box's centre, so callers add half the height to stand one on a floor.
  GameObject* box(const Vec3& pos, const Vec3& size, bool body = false) {
    GameObject* o = world->createObject("Box");
    o->transform().setPosition(pos);
    o->addComponent<BoxCollider>()->setSize(size);
    if (body) o->addComponent<Rigidbody>();
    return o;
  }
};

// Two floors of 4 x 4 rooms, 6 units each: slabs, walls with door gaps,
// and four pieces of furniture per room.
struct House : Scene {
  // Counts the static boxes for the report, not the player: each floor adds 1 slab, 80 wall pieces
  // and 64 pieces of furniture, so two floors and the roof make 291.
  int boxes = 0;
  House() {
    // The fixed seed gives the same furniture on every run, so timings stay comparable.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float room = 6.0f, height = 3.0f, t = 0.2f;
    for (int floorNo = 0; floorNo < 2; ++floorNo) {
      const float y0 = floorNo * height;
      box(Vec3(12, y0 - t / 2, 12), Vec3(24, t, 24));
      ++boxes;
      // Four rooms in a row have five wall lines, hence i up to and including 4.
      for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          // Walls along x and along z, each split by a door gap.
          const float a = i * room, b = j * room;
          // The first piece covers b to b + 2 and the second b + 3 to b + 6, which leaves a gap
          // one unit wide and as high as the wall. The outer walls get the same gaps.
          box(Vec3(b + 1.0f, y0 + height / 2, a), Vec3(2.0f, height, t));
          box(Vec3(b + 4.5f, y0 + height / 2, a), Vec3(3.0f, height, t));
          box(Vec3(a, y0 + height / 2, b + 1.0f), Vec3(t, height, 2.0f));
          box(Vec3(a, y0 + height / 2, b + 4.5f), Vec3(t, height, 3.0f));
          boxes += 4;
        }
      }
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
          for (int k = 0; k < 4; ++k) {
            Vec3 size(0.4f + u(rng), 0.4f + u(rng) * 1.5f, 0.4f + u(rng));
            // The centre stays 0.8 to 5.2 units from the room's corner and a piece is at most 1.4
            // wide, so it reaches no nearer than 0.1, the face of a wall 0.2 thick. Pieces may
            // overlap one another.
            Vec3 at(i * room + 0.8f + u(rng) * 4.4f, y0 + size.y / 2, j * room + 0.8f + u(rng) * 4.4f);
            box(at, size);
            ++boxes;
          }
    }
    box(Vec3(12, 2 * height, 12), Vec3(24, t, 24));  // roof
    ++boxes;
    GameObject* player = world->createObject("Player");
    player->transform().setPosition(Vec3(3, 1, 3));
    player->addComponent<CapsuleCollider>();
    player->addComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
    // Sixty untimed steps of 0.02 let the player settle before any ray is cast.
    for (int i = 0; i < 60; ++i) world->step(0.02f);
  }
};

struct Ray {
  Vec3 origin, dir;
};

std::vector<Ray> makeRays(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<Ray> rays(n);
  for (Ray& r : rays) {
    // Origins keep half a unit inside the 24 by 24 plan and between 0.3 and 5.7 in height, so both
    // floors are covered. Some start inside furniture or walls, as nothing filters them out.
    r.origin = Vec3(0.5f + u(rng) * 23.0f, 0.3f + u(rng) * 5.4f, 0.5f + u(rng) * 23.0f);
    // Mostly level, as the player looks around.
    r.dir = glm::normalize(Vec3(u(rng) * 2 - 1, (u(rng) * 2 - 1) * 0.4f, u(rng) * 2 - 1));
  }
  return rays;
}

// Both ranges use the same seed and so the same rays: the difference between their results comes
// from the range alone.
void raycasts(benchmark::State& state, float range) {
  House house;
  const std::vector<Ray> rays = makeRays(4096, 11);
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    // The mask wraps the index, 4096 becoming 0 again, and works because the number of rays is a
    // power of two. Change both together.
    const Ray& r = rays[i++ & 4095];
    hits += house.physics->raycast(r.origin, r.dir, range, hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["rays/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.counters["boxes"] = house.boxes;
}

void BM_PhysicsRaycastScan3(benchmark::State& state) { raycasts(state, 3.0f); }
void BM_PhysicsRaycastLong20(benchmark::State& state) { raycasts(state, 20.0f); }
BENCHMARK(BM_PhysicsRaycastScan3);
BENCHMARK(BM_PhysicsRaycastLong20);

// 200 boxes and balls dropped into a walled room, settled, then stepped
// with every body kept awake.
void BM_PhysicsStep200Bodies(benchmark::State& state) {
  Scene s;
  // The slab is centred half a unit down so that its top lies at height 0.
  s.box(Vec3(0, -0.5f, 0), Vec3(12, 1, 12));
  for (int side = 0; side < 4; ++side) {
    Vec3 at = side < 2 ? Vec3(side == 0 ? -6.0f : 6.0f, 2, 0) : Vec3(0, 2, side == 2 ? -6.0f : 6.0f);
    s.box(at, side < 2 ? Vec3(0.4f, 4, 12) : Vec3(12, 4, 0.4f));
  }
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 200; ++i) {
    GameObject* o = s.world->createObject("Body");
    // Ten columns, five rows and four layers, with 0.8 wide bodies at least 0.2 apart so that none
    // start overlapping. Body 73 goes to x -1.5, y 1.7, z -0.5.
    o->transform().setPosition(Vec3(-4.5f + (i % 10) * 1.0f, 0.6f + (i / 50) * 1.1f, -4.5f + ((i / 10) % 5) * 2.0f));
    if (i % 2)
      o->addComponent<SphereCollider>()->setRadius(0.4f);
    else
      o->addComponent<BoxCollider>()->setSize(Vec3(0.8f));
    bodies.push_back(o->addComponent<Rigidbody>());
  }
  // Calls the physics system directly, here and in the timed loop, so the World's other per-frame
  // work stays out of the figure.
  for (int i = 0; i < 100; ++i) s.physics->fixedStep(0.02f);
  for (auto _ : state) {
    for (Rigidbody* rb : bodies) rb->wakeUp();  // a few ns each
    s.physics->fixedStep(0.02f);
  }
  state.counters["active"] = static_cast<double>(s.physics->activeBodyCount());
  state.counters["pairs"] = static_cast<double>(s.physics->pairCount());
}
BENCHMARK(BM_PhysicsStep200Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace

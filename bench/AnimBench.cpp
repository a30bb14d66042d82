// Cost of the animation frame: characters walking (every limb sampled each
// frame) and doors at rest (settled: only a flag looked at).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimClasses.h"
#include "platform/anim/AnimSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

using namespace zirna;

namespace {

// Declaration order matters at teardown: members are destroyed in reverse, so the world goes
// before the registry it was built with. `system` is a plain pointer to what install() returned.
struct Setup {
  ClassRegistry registry;
  std::unique_ptr<World> world;
  AnimSystem* system = nullptr;

  Setup() {
    registerAnimClasses(registry);
    registry.finalize();
    world = std::make_unique<World>(registry, WorldOptions{ZIRNA_ASSET_DIR, 1});
    world->setLogOutput([](bool, const std::string&) {});
    system = &AnimSystem::install(*world);
  }

  // Builds root > Rig > Body, with the head and arms under Body and the legs under Rig, before the
  // controller is set on the root.
  Animator* figure(int i) {
    GameObject* root = world->createObject("Zirna" + std::to_string(i));
    GameObject* rig = world->createObject("Rig", root);
    GameObject* body = world->createObject("Body", rig);
    for (const char* n : {"Head", "ArmL", "ArmR"}) world->createObject(n, body);
    for (const char* n : {"LegL", "LegR"}) world->createObject(n, rig);
    auto* a = root->addComponent<Animator>();
    a->setController("character");
    return a;
  }

  Animator* door(int i) {
    GameObject* d = world->createObject("door" + std::to_string(i));
    auto* a = d->addComponent<Animator>();
    a->setController("door");
    return a;
  }
};

void BM_WalkingCharacters(benchmark::State& state) {
  Setup s;
  for (int i = 0; i < state.range(0); ++i) {
    Animator* a = s.figure(i);
    a->setBool("walk", true);
    a->setBool("idle", false);
  }
  // One update runs untimed, so first-update work after the controllers are set stays out of the
  // measured loop.
  s.system->update(1.0f / 60.0f);
  for (auto _ : state) s.system->update(1.0f / 60.0f);
  // Items are characters times frames, so the reported rate can be compared between the 1, 20 and
  // 200 runs.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WalkingCharacters)->Arg(1)->Arg(20)->Arg(200);

void BM_DoorsAtRest(benchmark::State& state) {
  Setup s;
  for (int i = 0; i < state.range(0); ++i) s.door(i);
  // This untimed update comes first so that the timed ones see doors that have already been
  // through a frame; no trigger is ever set here.
  s.system->update(1.0f / 60.0f);
  for (auto _ : state) s.system->update(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DoorsAtRest)->Arg(100)->Arg(1000);

void BM_DoorsSwinging(benchmark::State& state) {
  Setup s;
  std::vector<Animator*> doors;
  for (int i = 0; i < state.range(0); ++i) doors.push_back(s.door(i));
  int frame = 0;
  for (auto _ : state) {
    // Every 90 updates (1.5 s of animation) all doors get a trigger. `frame` is already
    // incremented when the name is chosen: at 0 it reads 1 and gives "open", at 90 it reads 91 and
    // gives "close", at 180 it reads 181 and gives "open" again.
    if (frame++ % 90 == 0)
      for (Animator* d : doors) d->setTrigger(frame % 180 == 1 ? "open" : "close");
    s.system->update(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DoorsSwinging)->Arg(100);

}  // namespace

// Defines the program's main, which runs the registered benchmarks; a second one linked into the
// same program would clash.
BENCHMARK_MAIN();

// The player's cost per frame in the test room: the sight scan from the
// camera (the queries the scanning sequence makes each frame), one physics
// step of movement, the key check and the look, with the player walking
// sideways (footstep timing, animation bools) and turning. Then a whole
// frame of the test room with the player doing the same, for scale.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "AllocCounter.h"
#include "GameWorld.h"
#include "player/FirstPersonController.h"
#include "player/RotateCamera.h"
#include "player/Tools.h"

using namespace zirna;

namespace {

struct Room : bench::GameWorld {
  GameObject* player = nullptr;
  GameObject* camera = nullptr;
  FirstPersonController* fp = nullptr;
  RotateCamera* rc = nullptr;
  const Name horizontal{"Horizontal"}, mouseX{"Mouse X"};
  int frame = 0;

  Room() {
    loadOrThrow("TestRoom");
    player = world->findWithTag(Name("Player"));
    camera = player->find("Camera");
    fp = player->getComponent<FirstPersonController>();
    rc = player->getComponent<RotateCamera>();
    // Facing the south wall, 2 units off: the scan hits something.
    player->transform().setEulerAngles({0, 180, 0});
    for (int i = 0; i < 30; ++i) world->step(1.0 / 60.0);
  }

  // Back and forth sideways, turning a little one way and then the other.
  void steer() {
    const bool out = (frame++ / 30) % 2 == 0;
    input.setAxis(horizontal, out ? 1.0f : -1.0f);
    input.setAxis(mouseX, out ? 0.5f : -0.5f);
  }
};

void reportAllocs(benchmark::State& state, uint64_t before) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_PlayerFrame(benchmark::State& state) {
  Room r;
  uint64_t before = bench::allocations();
  for (auto _ : state) {
    r.steer();
    // The scan: what is ahead, and is it something to interact with.
    bool ahead = Tools::Ray(*r.camera, 3.0f);
    bool interactable = ahead && Tools::Interactable(*r.camera);
    benchmark::DoNotOptimize(interactable);
    r.fp->onFixedUpdate();
    r.fp->onUpdate();
    r.rc->onUpdate();
  }
  reportAllocs(state, before);
}
BENCHMARK(BM_PlayerFrame);

void BM_TestRoomFrame(benchmark::State& state) {
  Room r;
  uint64_t before = bench::allocations();
  for (auto _ : state) {
    r.input.beginFrame();
    r.steer();
    bool ahead = Tools::Ray(*r.camera, 3.0f);
    bool interactable = ahead && Tools::Interactable(*r.camera);
    benchmark::DoNotOptimize(interactable);
    r.world->step(1.0 / 60.0);
  }
  reportAllocs(state, before);
}
BENCHMARK(BM_TestRoomFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

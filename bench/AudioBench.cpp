// Cost of the audio frame on the recording backend: sources playing, some of
// them spatial and moving, a listener on a moving camera; and the cost of a
// one-shot (a footstep). Steady-state frames should allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "platform/audio/AudioClasses.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

using namespace zirna;

namespace {

// Shared scene for both benchmarks: a camera with the listener and `count` looping sources of one
// clip. The raw pointers refer to objects made through `world`, so they are usable only while this
// Setup lives.
struct Setup {
  ClassRegistry registry;
  std::unique_ptr<World> world;
  AudioSystem* audio = nullptr;
  GameObject* camera = nullptr;
  std::vector<AudioSource*> sources;

  explicit Setup(int count) {
    registerAudioClasses(registry);
    registry.finalize();
    world = std::make_unique<World>(registry, WorldOptions{ZIRNA_ASSET_DIR, 1});
    world->setLogOutput([](bool, const std::string&) {});
    // Ownership moves into the world; the cast recovers the concrete type from the reference
    // addSystem returns.
    audio = static_cast<AudioSystem*>(
        &world->addSystem(std::make_unique<AudioSystem>(*world, AudioBackendKind::Recording)));
    camera = world->createObject("Camera");
    camera->addComponent<AudioListener>();
    AudioClipRef loop = audio->clip("night_ambient");
    for (int i = 0; i < count; ++i) {
      GameObject* o = world->createObject("Source" + std::to_string(i));
      o->transform().setPosition({static_cast<float>(i), 0, 3});
      auto* s = o->addComponent<AudioSource>();
      s->clip = loop;
      s->loop = true;
      // Even indices are spatial, so half of the 8 or 64 sources are.
      s->spatial = i % 2 == 0;
      s->play();
      sources.push_back(s);
    }
    // A whole world step runs after every source has been told to play, keeping first-frame work
    // out of the timings and allocation counts.
    world->step(1.0f / 60.0f);
  }
};

void BM_AudioFrame(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  float t = 0.0f;
  // Read after the setup, so building the scene does not count towards allocs/frame.
  uint64_t before = bench::allocations();
  for (auto _ : state) {
    t += 0.01f;
    s.camera->transform().setPosition({t, 1.6f, 0});
    // Every fourth source moves, and those indices are all even, so each moved source is a spatial
    // one: 0 and 4 out of 8, or 16 out of 64.
    for (size_t i = 0; i < s.sources.size(); i += 4) s.sources[i]->transform().setPosition({t, 0, 3});
    // Only the audio system is updated, not the world, so the time covers this call and the
    // position changes above.
    s.audio->update(1.0f / 60.0f);
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioFrame)->Arg(8)->Arg(64);

void BM_Footstep(benchmark::State& state) {
  // No looping sources here: the scene holds just the camera and its listener, and the player's
  // source is added below.
  Setup s(0);
  GameObject* player = s.world->createObject("Player");
  auto* feet = player->addComponent<AudioSource>();
  // The clip is looked up once outside the loop, so the timing covers setting the pitch and
  // starting the one-shot, not finding the clip by name.
  AudioClipRef step = s.audio->clip("step1");
  uint64_t before = bench::allocations();
  for (auto _ : state) {
    feet->pitch = 0.85f;
    feet->playOneShot(step);
  }
  // The division averages over all iterations, so a rare allocation, such as a buffer growing,
  // shows as a small fraction rather than a whole number.
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Footstep);

}  // namespace

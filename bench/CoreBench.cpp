// The engine core's hot paths: per-frame dispatch, calls by name against a
// direct virtual call, resuming waiting sequences, and allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocCounter.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

using namespace zirna;

namespace {

// onUpdate() and Poke() do the same increment, so differences between the call benchmarks come
// from how the call is reached, not from its body.
struct Ticker : Component {
  int n = 0;
  void onUpdate() override { ++n; }
  void Poke() { ++n; }
};

// Has no onUpdate(), so it can serve as the idle component; work happens only once a benchmark
// starts one of its sequences.
struct Waiter : Component {
  int n = 0;
  Seq Loop() {
    for (;;) {
      ++n;
      co_await nextFrame();
    }
  }
  // The 0.01 s wait is shorter than a 1/60 s frame (about 0.0167 s), so each wait has run out by
  // the following frame.
  Seq Timed() {
    for (;;) {
      ++n;
      co_await waitSeconds(0.01f);
    }
  }
};

struct Fixture {
  ClassRegistry reg;
  std::unique_ptr<World> world;
  Fixture() {
    // Operations must be added before finalize(), and the world is built on the finalized
    // registry. "Poke" is the name that the message, operation and delayed-call benchmarks use.
    reg.add<Ticker>("Ticker").op<&Ticker::Poke>("Poke");
    reg.add<Waiter>("Waiter").op<&Waiter::Loop>("Loop");
    reg.finalize();
    world = std::make_unique<World>(reg);
    world->setLogOutput({});
  }
};

constexpr int kCount = 10000;

// `before` must be read after the warm-up and this called right after the timed loop; anything
// allocated in between would be charged to the frames.
void reportAllocs(benchmark::State& state, uint64_t before) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations()));
}

// A frame of 10,000 components that each define a per-frame call.
void BM_FrameDispatch(benchmark::State& state) {
  Fixture f;
  for (int i = 0; i < kCount; ++i) f.world->createObject("T")->addComponent<Ticker>();
  // Three untimed frames let first-frame work for the new components finish before the allocation
  // count is read.
  for (int i = 0; i < 3; ++i) f.world->step(1.0 / 60);
  uint64_t before = bench::allocations();
  for (auto _ : state) f.world->step(1.0 / 60);
  reportAllocs(state, before);
  // kIsRate divides the total number of component updates by the elapsed time and kInvert turns
  // that into time per update: a 2 ms frame over 10,000 components gives 200 ns.
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(kCount) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Unit(benchmark::kMicrosecond);

// The same frame with 10,000 components that define no per-frame call: they cost nothing.
void BM_FrameIdleComponents(benchmark::State& state) {
  Fixture f;
  // No sequence is started on these, so neither updates nor resumptions are due from them.
  for (int i = 0; i < kCount; ++i) f.world->createObject("W")->addComponent<Waiter>();
  for (int i = 0; i < 3; ++i) f.world->step(1.0 / 60);
  for (auto _ : state) f.world->step(1.0 / 60);
}
BENCHMARK(BM_FrameIdleComponents)->Unit(benchmark::kMicrosecond);

void BM_DirectVirtualCall(benchmark::State& state) {
  Fixture f;
  // Held as a Component pointer so that the call below goes through the base class's virtual
  // function.
  Component* c = f.world->createObject("T")->addComponent<Ticker>();
  for (auto _ : state) {
    c->onUpdate();
    // Makes the compiler treat memory as read and written here, so the increments of `n` cannot be
    // merged across iterations.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DirectVirtualCall);

void BM_MessageByName(benchmark::State& state) {
  Fixture f;
  GameObject* o = f.world->createObject("T");
  o->addComponent<Ticker>();
  // Built once outside the loop, so making a Name from text is not part of the message cost.
  const Name poke("Poke");
  uint64_t before = bench::allocations();
  for (auto _ : state) {
    o->sendMessage(poke);
    benchmark::ClobberMemory();
  }
  // This is the total over the whole run, not divided by iterations as in reportAllocs().
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::allocations() - before));
}
BENCHMARK(BM_MessageByName);

void BM_OperationByName(benchmark::State& state) {
  Fixture f;
  Component* c = f.world->createObject("T")->addComponent<Ticker>();
  const Name poke("Poke");
  for (auto _ : state) {
    // The look-up is repeated on each pass on purpose of the measurement: the time is findOp()
    // plus callOp(). The result is used without a null test because the Fixture registers "Poke".
    const OpInfo* op = c->classInfo().findOp(poke);
    f.world->callOp(*c, *op, Arg{});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OperationByName);

// 10,000 delayed calls due in one frame (scheduled, then fired).
void BM_DelayedCalls(benchmark::State& state) {
  Fixture f;
  std::vector<Ticker*> ts;
  for (int i = 0; i < kCount; ++i) ts.push_back(f.world->createObject("T")->addComponent<Ticker>());
  const Name poke("Poke");
  for (auto _ : state) {
    for (Ticker* t : ts) t->invoke(poke, 0.0f);
    // This step also runs onUpdate() on the same 10,000 tickers, so ns_per_call includes that
    // dispatch besides scheduling and firing.
    f.world->step(1.0 / 60);
  }
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(kCount) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DelayedCalls)->Unit(benchmark::kMicrosecond);

// 10,000 sequences waiting one frame, all resumed in one frame.
void BM_ResumeSequences(benchmark::State& state) {
  Fixture f;
  for (int i = 0; i < kCount; ++i) {
    auto* w = f.world->createObject("W")->addComponent<Waiter>();
    // Calling Loop() creates the sequence object, and startSequence() hands it to the component.
    // It never finishes, so one start per waiter lasts for the whole benchmark.
    w->startSequence(w->Loop(), "Loop");
  }
  for (int i = 0; i < 3; ++i) f.world->step(1.0 / 60);
  uint64_t before = bench::allocations();
  for (auto _ : state) f.world->step(1.0 / 60);
  reportAllocs(state, before);
  state.counters["ns_per_sequence"] =
      benchmark::Counter(static_cast<double>(kCount) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeSequences)->Unit(benchmark::kMicrosecond);

// 10,000 sequences on timed waits (the time-ordered queue).
void BM_ResumeTimedSequences(benchmark::State& state) {
  Fixture f;
  for (int i = 0; i < kCount; ++i) {
    auto* w = f.world->createObject("W")->addComponent<Waiter>();
    // Timed() is passed directly as a sequence, so it works without being registered as an
    // operation in the Fixture.
    w->startSequence(w->Timed(), "Timed");
  }
  for (int i = 0; i < 3; ++i) f.world->step(1.0 / 60);
  uint64_t before = bench::allocations();
  for (auto _ : state) f.world->step(1.0 / 60);
  reportAllocs(state, before);
  // Counts one resumption per sequence per frame, which relies on the wait in Timed() staying
  // shorter than the frame step.
  state.counters["ns_per_sequence"] =
      benchmark::Counter(static_cast<double>(kCount) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeTimedSequences)->Unit(benchmark::kMicrosecond);

}  // namespace

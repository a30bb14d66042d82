#pragma once
// Runs delayed sequences and calls by name on game time. One time-ordered
// queue serves timed waits and delayed calls; one-frame, end-of-frame and
// condition waits have lists of their own. Resuming allocates nothing once
// the lists have grown to their working size.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Name.h"
#include "platform/core/Ref.h"
#include "platform/reflect/Arg.h"
#include "platform/sched/Seq.h"

namespace zirna {

class Component;
class World;
struct OpInfo;

struct SeqRecord {
  Scheduler* sched = nullptr;
  Seq::Handle root;
  std::coroutine_handle<> leaf;
  Component* owner = nullptr;
  Name name;
  uint32_t index = 0;
  uint32_t gen = 0;  // 0: slot free
  bool running = false;
  bool stopRequested = false;
  UntilBase* until = nullptr;
};

class Scheduler {
 public:
  explicit Scheduler(World& world) : world_(world) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Sequences.
  SeqHandle start(Component& owner, Seq seq, Name name);
  bool running(SeqHandle h) const;
  void stop(SeqHandle h);
  void stopByName(Component& owner, Name name);
  void stopAll(Component& owner);
  size_t sequenceCount() const { return liveSeqs_; }

  // Calls by name: once after `delay`, or first after `delay` then every `interval`.
  void invoke(Component& target, const OpInfo& op, float delay, float interval = -1.0f);
  void cancelInvoke(Component& target, Name op);  // empty name: every call of target
  bool isInvoking(const Component& target, Name op) const;
  size_t pendingCalls() const { return liveCalls_; }

  // Frame phases, called by the world.
  void resumeFrame();
  void resumeEndOfFrame();

  // Used by the awaitables.
  void waitTime(SeqRecord& r, std::coroutine_handle<> h, float seconds);
  void waitFrame(SeqRecord& r, std::coroutine_handle<> h);
  void waitEndOfFrame(SeqRecord& r, std::coroutine_handle<> h);
  void waitUntil(SeqRecord& r, std::coroutine_handle<> h, UntilBase* u);

 private:
  struct Entry {
    double time;
    uint64_t serial;
    uint32_t index;
    uint32_t gen;
    bool call;
  };
  struct EntryLater {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.time != b.time ? a.time > b.time : a.serial > b.serial;
    }
  };
  struct Waiter {
    uint32_t index;
    uint32_t gen;
  };
  struct CallRecord {
    Ref<Component> target;
    Component* targetPtr = nullptr;
    const OpInfo* op = nullptr;
    double interval = -1.0;
    uint32_t gen = 0;  // 0: slot free
  };

  void resume(SeqRecord& r);
  void finish(SeqRecord& r);
  void freeRecord(SeqRecord& r);
  void fireCall(uint32_t index);
  void freeCall(uint32_t index);
  double now() const;
  void push(double time, uint32_t index, uint32_t gen, bool call);
  SeqRecord* live(uint32_t index, uint32_t gen);

  World& world_;
  std::vector<SeqRecord*> seqs_;  // stable addresses: awaiters keep a pointer
  std::vector<uint32_t> freeSeqs_;
  size_t liveSeqs_ = 0;
  std::vector<CallRecord> calls_;
  std::vector<uint32_t> freeCalls_;
  size_t liveCalls_ = 0;
  std::vector<Entry> heap_;
  std::vector<Entry> deferred_;
  std::vector<Waiter> frame_, frameNow_;
  std::vector<Waiter> end_, endNow_;
  std::vector<Waiter> until_, untilNow_;
  uint64_t serial_ = 1;
  uint32_t nextGen_ = 1;
};

}  // namespace zirna

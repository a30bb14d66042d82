/*
 * Keeps coroutine sequences and delayed calls in reusable slots and runs them in the frame phases.
 * The queues hold a slot index and a generation instead of a pointer, so stopping or cancelling
 * need not search them: a leftover entry no longer matches its slot and is skipped. An awaitable
 * queues the innermost coroutine under the root's record, and resumeFrame or resumeEndOfFrame
 * later continues it there. Generations come from one counter shared by sequences and calls, with
 * 0 kept for free slots.
 */
#include "platform/sched/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassInfo.h"

namespace zirna {

namespace {
// A wait is due once the clock is within this of its end: waits are given
// in float seconds (0.3 is a hair over 0.3) and frame times are sums of
// frame lengths, so a wait that ends on a frame's time would otherwise slip
// to the next frame now and then. Far below a frame at any frame rate.
constexpr double kDueSlack = 1e-5;
}  // namespace

// --- awaitables -----------------------------------------------------------

std::coroutine_handle<> Seq::FinalAwaiter::await_suspend(Handle h) noexcept {
  // A nested sequence hands control straight back to its parent. A root has no parent, so the
  // no-op handle returns control to Scheduler::resume, which then sees root.done().
  if (h.promise().continuation) return h.promise().continuation;
  return std::noop_coroutine();
}

void WaitSeconds::await_suspend(Seq::Handle h) const {
  // Seq::await_suspend copies the record pointer from parent to child, so a wait at any nesting
  // depth finds the root's record.
  SeqRecord* r = h.promise().rec;
  r->sched->waitTime(*r, h, seconds);
}
void NextFrame::await_suspend(Seq::Handle h) const {
  SeqRecord* r = h.promise().rec;
  r->sched->waitFrame(*r, h);
}
void EndOfFrame::await_suspend(Seq::Handle h) const {
  SeqRecord* r = h.promise().rec;
  r->sched->waitEndOfFrame(*r, h);
}
void UntilBase::suspendOn(Seq::Handle h) {
  SeqRecord* r = h.promise().rec;
  r->sched->waitUntil(*r, h, this);
}

// --- scheduler ------------------------------------------------------------

Scheduler::~Scheduler() {
  for (SeqRecord* r : seqs_) {
    // A nested Seq awaited as a temporary lives in its parent's frame, so destroying the root
    // takes it along and leaf needs no destroy of its own.
    if (r->gen != 0 && r->root) r->root.destroy();
    delete r;
  }
}

double Scheduler::now() const { return world_.time().timeD(); }

SeqRecord* Scheduler::live(uint32_t index, uint32_t gen) {
  if (index >= seqs_.size()) return nullptr;
  SeqRecord* r = seqs_[index];
  return (r->gen == gen && gen != 0) ? r : nullptr;
}

SeqHandle Scheduler::start(Component& owner, Seq seq, Name name) {
  // On each early return the sequence is still owned by seq, whose destructor frees the coroutine
  // frame.
  if (!seq.valid()) return {};
  if (!owner.gameObject().activeInHierarchy() || owner.destroyPending()) {
    world_.logError("sequence \"" + name.str() + "\" of " + owner.className() + " on \"" + owner.name() +
                    "\" not started: the object is inactive");
    return {};
  }
  uint32_t index;
  if (!freeSeqs_.empty()) {
    index = freeSeqs_.back();
    freeSeqs_.pop_back();
  } else {
    index = static_cast<uint32_t>(seqs_.size());
    seqs_.push_back(new SeqRecord());
  }
  SeqRecord& r = *seqs_[index];
  r = SeqRecord{};
  r.sched = this;
  r.root = seq.release();
  r.leaf = r.root;
  r.owner = &owner;
  r.name = name;
  r.index = index;
  r.gen = nextGen_++;
  // After 4294967295 the counter wraps to 0, which would mark a used slot as free, so it moves on
  // to 1.
  if (nextGen_ == 0) nextGen_ = 1;
  r.root.promise().rec = &r;
  ++owner.seqCount_;
  ++liveSeqs_;
  // The handle is built before resume because a sequence without waits finishes inside that call.
  // Its slot then has generation 0, while the returned handle keeps the old number and reads as
  // finished.
  SeqHandle h{index, r.gen};
  resume(r);
  return h;
}

void Scheduler::resume(SeqRecord& r) {
  // While this flag is set, stop() only leaves a request, since a coroutine frame must not be
  // destroyed while its code executes. The request is honoured below, once control is back here.
  r.running = true;
  // The condition object lives in the coroutine frame and goes away as the coroutine moves on, so
  // the pointer is dropped first.
  r.until = nullptr;
  r.leaf.resume();
  r.running = false;
  if (r.root.done() || r.stopRequested) finish(r);
}

void Scheduler::finish(SeqRecord& r) {
  // The error is reported before the frame is destroyed because the promise holding it is part of
  // that frame. A nested error gets here by being rethrown in each parent that does not catch it.
  if (r.root.done() && r.root.promise().error) {
    world_.reportCallError(r.owner, r.name.empty() ? std::string("sequence") : r.name.str(), r.root.promise().error);
  }
  r.root.destroy();
  freeRecord(r);
}

void Scheduler::freeRecord(SeqRecord& r) {
  if (r.owner) --r.owner->seqCount_;
  // Generation 0 disowns the handles and queue entries that still name this slot.
  r.gen = 0;
  r.root = {};
  r.leaf = {};
  r.owner = nullptr;
  r.until = nullptr;
  --liveSeqs_;
  freeSeqs_.push_back(r.index);
}

bool Scheduler::running(SeqHandle h) const {
  return h.index < seqs_.size() && seqs_[h.index]->gen == h.gen && h.gen != 0 && !seqs_[h.index]->stopRequested;
}

void Scheduler::stop(SeqHandle h) {
  SeqRecord* r = live(h.index, h.gen);
  if (!r) return;
  if (r->running) {
    r->stopRequested = true;
    return;
  }
  r->root.destroy();
  freeRecord(*r);
}

void Scheduler::stopByName(Component& owner, Name name) {
  if (owner.seqCount_ == 0) return;
  for (SeqRecord* r : seqs_)
    if (r->gen != 0 && r->owner == &owner && r->name == name) stop(SeqHandle{r->index, r->gen});
}

void Scheduler::stopAll(Component& owner) {
  if (owner.seqCount_ == 0) return;
  for (SeqRecord* r : seqs_)
    if (r->gen != 0 && r->owner == &owner) stop(SeqHandle{r->index, r->gen});
}

void Scheduler::push(double time, uint32_t index, uint32_t gen, bool call) {
  heap_.push_back(Entry{time, serial_++, index, gen, call});
  // EntryLater turns the standard max-heap around: the earliest time is at the front, and equal
  // times come out in the order they were queued.
  std::push_heap(heap_.begin(), heap_.end(), EntryLater{});
}

void Scheduler::waitTime(SeqRecord& r, std::coroutine_handle<> h, float seconds) {
  r.leaf = h;
  push(now() + static_cast<double>(seconds), r.index, r.gen, false);
}
void Scheduler::waitFrame(SeqRecord& r, std::coroutine_handle<> h) {
  r.leaf = h;
  frame_.push_back(Waiter{r.index, r.gen});
}
void Scheduler::waitEndOfFrame(SeqRecord& r, std::coroutine_handle<> h) {
  r.leaf = h;
  end_.push_back(Waiter{r.index, r.gen});
}
void Scheduler::waitUntil(SeqRecord& r, std::coroutine_handle<> h, UntilBase* u) {
  r.leaf = h;
  r.until = u;
  until_.push_back(Waiter{r.index, r.gen});
}

void Scheduler::resumeFrame() {
  // Everything that waits for "the next frame" was queued before this phase;
  // whatever the resumed steps queue now belongs to the next frame.
  frameNow_.swap(frame_);
  for (const Waiter& w : frameNow_)
    if (SeqRecord* r = live(w.index, w.gen)) resume(*r);
  frameNow_.clear();

  // Timed waits and delayed calls that are due, in time order. Entries made
  // during this phase wait at least until the next frame.
  const double t = now();
  // Serials only grow, so this one separates old entries from new. If it is 41, a sequence resumed
  // below that waits 0 seconds gets 41 or more and is set aside; otherwise it would stay due and
  // the loop might not end.
  const uint64_t phaseStart = serial_;
  while (!heap_.empty() && heap_.front().time <= t + kDueSlack) {
    std::pop_heap(heap_.begin(), heap_.end(), EntryLater{});
    // Copied out before anything runs, as resumed code may push to the heap and move its storage.
    Entry e = heap_.back();
    heap_.pop_back();
    if (e.serial >= phaseStart) {
      deferred_.push_back(e);
      continue;
    }
    if (e.call) {
      if (e.index < calls_.size() && calls_[e.index].gen == e.gen) fireCall(e.index);
    } else if (SeqRecord* r = live(e.index, e.gen)) {
      resume(*r);
    }
  }
  for (const Entry& e : deferred_) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), EntryLater{});
  }
  deferred_.clear();

  // Conditions queued by the frame and timed steps above are already in this list, so they are
  // checked again in this same frame.
  untilNow_.swap(until_);
  for (const Waiter& w : untilNow_) {
    SeqRecord* r = live(w.index, w.gen);
    if (!r || !r->until) continue;
    bool done = false;
    if (!world_.guard(r->owner, r->name, [&] { done = r->until->check(); })) {
      // When the guard reports failure the condition is not tried again; its sequence ends here.
      stop(SeqHandle{r->index, r->gen});
      continue;
    }
    if (done)
      resume(*r);
    else
      until_.push_back(w);
  }
  untilNow_.clear();
}

void Scheduler::resumeEndOfFrame() {
  endNow_.swap(end_);
  for (const Waiter& w : endNow_)
    if (SeqRecord* r = live(w.index, w.gen)) resume(*r);
  endNow_.clear();
}

// --- calls by name --------------------------------------------------------

void Scheduler::invoke(Component& target, const OpInfo& op, float delay, float interval) {
  uint32_t index;
  if (!freeCalls_.empty()) {
    index = freeCalls_.back();
    freeCalls_.pop_back();
  } else {
    index = static_cast<uint32_t>(calls_.size());
    calls_.emplace_back();
  }
  CallRecord& c = calls_[index];
  // The Ref is used to reach the target; the raw pointer is only compared, to find a component's
  // calls.
  c.target = Ref<Component>(&target);
  c.targetPtr = &target;
  c.op = &op;
  c.interval = interval;
  c.gen = nextGen_++;
  if (nextGen_ == 0) nextGen_ = 1;
  ++liveCalls_;
  push(now() + static_cast<double>(std::max(0.0f, delay)), index, c.gen, true);
}

void Scheduler::freeCall(uint32_t index) {
  calls_[index] = CallRecord{};
  freeCalls_.push_back(index);
  --liveCalls_;
}

void Scheduler::fireCall(uint32_t index) {
  // This reference must not be used after the operation runs: it may call invoke, which can grow
  // calls_ and move the records. The needed values are copied out first.
  CallRecord& c = calls_[index];
  Component* target = c.target.get();
  if (!target) {
    freeCall(index);
    return;
  }
  const OpInfo* op = c.op;
  const uint32_t gen = c.gen;
  const double interval = c.interval;
  // Queued or freed before the operation runs, so the operation can cancel its own repeat or
  // invoke itself anew. The next time counts from now: with interval 0.5, a call due at 10.0 but
  // served at 10.02 comes next at 10.52. An interval of 0 becomes 0.0001, beyond the due slack, so
  // it waits until the clock moves.
  if (interval >= 0.0) push(now() + std::max(interval, 1e-4), index, gen, true);
  else freeCall(index);
  // Nothing runs on inactive objects; a repeating call keeps its beat.
  if (target->gameObject().activeInHierarchy()) world_.callOp(*target, *op, Arg{});
}

void Scheduler::cancelInvoke(Component& target, Name op) {
  for (uint32_t i = 0; i < calls_.size(); ++i) {
    CallRecord& c = calls_[i];
    // Freeing only resets the slot, so the indices of this loop hold; the heap entry stays until
    // its time and is then ignored.
    if (c.gen != 0 && c.targetPtr == &target && (op.empty() || c.op->name == op)) freeCall(i);
  }
}

bool Scheduler::isInvoking(const Component& target, Name op) const {
  for (const CallRecord& c : calls_)
    if (c.gen != 0 && c.targetPtr == &target && (op.empty() || c.op->name == op) && c.target.get()) return true;
  return false;
}

}  // namespace zirna

/*
 * Replaces the global operator new and delete, so each allocation made through these operators
 * raises one shared counter before malloc runs; direct malloc calls are not counted. allocations()
 * reads that counter, and callers subtract two readings. traceAllocations() arms a second counter
 * that traceOne() uses up, printing one stack per allocation until it runs out.
 */
#include "AllocCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Relaxed: only the count matters (the navigation build allocates on its worker threads).
std::atomic<uint64_t> g_allocs{0};
std::atomic<int> g_traceLeft{0};
thread_local bool g_tracing = false;  // the trace's own allocations are not traced

void traceOne(std::size_t n) {
  if (g_tracing || g_traceLeft.load(std::memory_order_relaxed) <= 0) return;
  // fetch_sub returns the value before the subtraction, which settles races: with 1 left and two
  // threads past the first test, one gets 1 and prints, the other gets 0 and returns.
  if (g_traceLeft.fetch_sub(1, std::memory_order_relaxed) <= 0) return;
  g_tracing = true;
  void* frames[24];
  const int depth = backtrace(frames, 24);
  char head[64];
  const int len = snprintf(head, sizeof head, "--- allocation of %zu bytes\n", n);
  if (len > 0) (void)!write(2, head, static_cast<size_t>(len));
  backtrace_symbols_fd(frames, depth, 2);
  g_tracing = false;
}
}  // namespace

namespace zirna::bench {
uint64_t allocations() { return g_allocs.load(std::memory_order_relaxed); }
void traceAllocations(int count) {
  if (count > 0) {
    void* warm[1];
    backtrace(warm, 1);  // its first call loads what it needs
  }
  g_traceLeft.store(count, std::memory_order_relaxed);
}
}  // namespace zirna::bench

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  traceOne(n);
  // A zero-byte request still asks malloc for one byte, since new must not return null.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#include "AllocCounter.h"

#include <cstdlib>
#include <new>

namespace {
uint64_t g_allocs = 0;  // the benchmark program is single-threaded
}

namespace zirna::bench {
uint64_t allocations() { return g_allocs; }
}  // namespace zirna::bench

void* operator new(std::size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

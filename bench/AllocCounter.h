#pragma once
// Counts heap allocations made by the benchmark program, so a benchmark can
// report how many a steady-state frame makes (it should be none).
#include <cstdint>

namespace zirna::bench {
uint64_t allocations();
// Writes the call stacks of the next `count` allocations to the error
// output (module and offset; addr2line names them), to find what allocates.
void traceAllocations(int count);
}

#pragma once
// Counts heap allocations made by the benchmark program, so a benchmark can
// report how many a steady-state frame makes (it should be none).
#include <cstdint>

namespace zirna::bench {
uint64_t allocations();
}

#pragma once
// Seedable uniform random numbers (xoshiro128**): the same seed gives the
// same draws on every machine.
#include <cstdint>

namespace zirna {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint32_t next();
  // In [0, 1].
  float value();
  // min <= r <= max.
  float range(float min, float max);
  // min <= r < max (max itself when max <= min).
  int range(int min, int max);

 private:
  uint32_t s_[4];
};

}  // namespace zirna

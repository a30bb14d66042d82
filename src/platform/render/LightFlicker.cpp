#include "platform/render/LightFlicker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/reflect/ClassRegistry.h"
#include "platform/render/Light.h"

namespace zirna {

namespace {

// A number in [0, 1) from a whole step and the lamp's seed.
float hash(int64_t step, int seed) {
  uint64_t x = static_cast<uint64_t>(step) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(seed) * 0xBF58476D1CE4E5B9ull;
  x ^= x >> 31;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 29;
  return static_cast<float>(x >> 40) / static_cast<float>(1ull << 24);
}

// Smooth noise in [0, 1): random values at whole steps, eased between.
float noise(double x, int seed) {
  const double f = std::floor(x);
  const float u = static_cast<float>(x - f), s = u * u * (3.0f - 2.0f * u);
  const int64_t i = static_cast<int64_t>(f);
  return hash(i, seed) + (hash(i + 1, seed) - hash(i, seed)) * s;
}

}  // namespace

void LightFlicker::onEnable() {
  if (Light* l = getComponent<Light>()) l->setFlicker(this);
}

void LightFlicker::onDisable() {
  if (Light* l = getComponent<Light>()) l->setFlicker(nullptr);
}

float LightFlicker::factor(double t) const {
  const float a = std::clamp(amount, 0.0f, 1.0f);
  float k = 1.0f - a * noise(t * std::max(speed, 0.0f), seed);
  // Dropouts: a tenth of a second at a time, in slots of that length.
  const double slot = std::floor(t * 10.0);
  if (dropouts > 0.0f && hash(static_cast<int64_t>(slot), seed * 7 + 3) < dropouts * 0.1f) k *= 0.15f;
  return std::clamp(k, 0.0f, 1.0f);
}

void LightFlicker::registerClass(ClassRegistry& r) {
  r.add<LightFlicker>("LightFlicker")
      .field("amount", &LightFlicker::amount)
      .field("speed", &LightFlicker::speed)
      .field("dropouts", &LightFlicker::dropouts)
      .field("seed", &LightFlicker::seed);
}

}  // namespace zirna

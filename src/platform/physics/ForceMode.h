#pragma once
// How Rigidbody::addForce reads its vector.
#include <cstdint>

namespace zirna {

enum class ForceMode : uint8_t {
  Force,          // mass-scaled, spread over the next physics step: dv = F / m * dt
  Acceleration,   // like Force without the mass: dv = a * dt
  Impulse,        // mass-scaled, at once: dv = J / m
  VelocityChange  // at once, without the mass: dv = v
};

}  // namespace zirna

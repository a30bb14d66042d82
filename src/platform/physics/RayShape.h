#pragma once
// The exact shape a ray is tested against, in the collider's own frame
// (scale already applied). Internal to the physics module.
#include <cstdint>
#include <vector>

#include "platform/core/MathUtil.h"

namespace zirna::physics {

struct RayShape {
  enum class Kind : uint8_t { None, Box, Sphere, Capsule, Hull, Generic };
  Kind kind = Kind::None;
  Vec3 half{0.0f};           // box half extents
  float radius = 0.0f;       // sphere, capsule
  float halfSegment = 0.0f;  // capsule: half the distance between the cap centres
  int axis = 1;              // capsule axis
  std::vector<Vec4> planes;  // hull faces: dot(n, p) + d <= 0 inside
};

}  // namespace zirna::physics

#pragma once
// Results of navigation queries: a path as its corner points, and where a
// ray along the floor stopped.
#include <vector>

#include "platform/core/MathUtil.h"

namespace zirna {

enum class NavPathStatus {
  Complete,  // reaches the point asked for
  Partial,   // the point cannot be reached; ends as near to it as the floor allows
  Invalid,   // no path
};

struct NavPath {
  std::vector<Vec3> corners;  // start, each turn, end
  NavPathStatus status = NavPathStatus::Invalid;

  float length() const {
    float len = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) len += glm::length(corners[i] - corners[i - 1]);
    return len;
  }
};

struct NavHit {
  Vec3 position{0.0f};  // where the ray stopped (the end when nothing was in the way)
  Vec3 normal{0.0f};    // of the edge it stopped at
  float distance = 0.0f;
};

}  // namespace zirna

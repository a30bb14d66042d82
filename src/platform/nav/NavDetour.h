#pragma once
// What the navigation's parts share about Detour (internal to the
// navigation module): the sizes of paths and searches, the reach of floor
// look-ups, and conversions between the engine's vectors and Detour's.
#include <cmath>
#include <limits>

#include "platform/core/MathUtil.h"

namespace zirna::nav {

constexpr int kMaxPath = 255;        // polygons in a path (the crowd's corridors hold 256)
constexpr int kMaxStraight = 128;    // corners measured along a path
constexpr float kPlaceReach = 3.0f;  // an agent further than this from the floor stays off it
constexpr float kDestinationReach = 25.0f;
constexpr float kThere = 0.01f;  // remaining distance below this counts as there
constexpr float kInf = std::numeric_limits<float>::infinity();

inline const float* fp(const Vec3& v) { return &v.x; }
inline Vec3 vec(const float* p) { return Vec3(p[0], p[1], p[2]); }
inline float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace zirna::nav

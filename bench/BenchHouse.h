#pragma once
// The house the benchmarks run in: 32 x 24, two floors (the upper at 3)
// joined by stairs in the south-west room, rooms of 8 x 8 (4 by 3 on each
// floor) with 1.4-wide doors, furniture in every room, and a loop through
// the ground floor's rooms for a walking target. The layout is handed out
// box by box: `box(min, max, walkable)`, furniture not walkable.
#include <functional>

#include "platform/core/MathUtil.h"

namespace zirna::bench {

using BoxFn = std::function<void(const Vec3& min, const Vec3& max, bool walkable)>;

// A wall along x (fixed z) or along z (fixed x), with a door in the middle.
inline void houseWall(const BoxFn& box, bool alongX, float fixed, float from, float to, float y0, float y1, bool door) {
  const float t = 0.1f;
  auto seg = [&](float a, float b) {
    if (alongX)
      box(Vec3(a, y0, fixed - t), Vec3(b, y1, fixed + t), true);
    else
      box(Vec3(fixed - t, y0, a), Vec3(fixed + t, y1, b), true);
  };
  if (!door) return seg(from, to);
  const float mid = (from + to) * 0.5f;
  seg(from, mid - 0.7f);
  seg(mid + 0.7f, to);
}

inline void buildHouse(const BoxFn& box) {
  const float X0 = -16, X1 = 16, Z0 = -12, Z1 = 12;
  box(Vec3(X0, -0.2f, Z0), Vec3(X1, 0.0f, Z1), true);  // ground
  // Upper floor with the stairwell left open above the flight.
  box(Vec3(X0, 2.8f, -9.8f), Vec3(X1, 3.0f, Z1), true);
  box(Vec3(-10.5f, 2.8f, Z0), Vec3(X1, 3.0f, -9.8f), true);
  box(Vec3(X0, 6.0f, Z0), Vec3(X1, 6.2f, Z1), true);  // roof
  for (int i = 1; i <= 15; ++i) {
    const float x = -15.0f + 0.3f * static_cast<float>(i - 1);
    box(Vec3(x, 0.0f, -11.8f), Vec3(x + 0.3f, 0.2f * static_cast<float>(i), -10.0f), true);
  }
  for (int level = 0; level < 2; ++level) {
    const float y0 = level == 0 ? 0.0f : 3.0f, y1 = y0 + 2.8f;
    houseWall(box, true, Z0, X0, X1, y0, y1, false);
    houseWall(box, true, Z1, X0, X1, y0, y1, false);
    houseWall(box, false, X0, Z0, Z1, y0, y1, false);
    houseWall(box, false, X1, Z0, Z1, y0, y1, false);
    for (int r = 1; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        houseWall(box, true, Z0 + 8.0f * static_cast<float>(r), X0 + 8.0f * static_cast<float>(c),
                  X0 + 8.0f * static_cast<float>(c + 1), y0, y1, true);
    for (int c = 1; c < 4; ++c)
      for (int r = 0; r < 3; ++r)
        houseWall(box, false, X0 + 8.0f * static_cast<float>(c), Z0 + 8.0f * static_cast<float>(r),
                  Z0 + 8.0f * static_cast<float>(r + 1), y0, y1, true);
    // Furniture: the corners, the quarter points along the walls (clear of
    // the doors) and a table in the middle.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        if (level == 0 && r == 0 && c == 0) continue;  // the stairwell
        const float rx = X0 + 8.0f * static_cast<float>(c), rz = Z0 + 8.0f * static_cast<float>(r);
        const Vec2 spots[] = {{1.0f, 1.0f}, {7.0f, 1.0f}, {1.0f, 7.0f}, {7.0f, 7.0f}, {2.0f, 0.7f},
                              {6.0f, 7.3f}, {0.7f, 6.0f}, {7.3f, 2.0f}, {4.0f, 4.0f}};
        int k = 0;
        for (const Vec2& s : spots) {
          if (rx + s.x < -10.0f && rz + s.y < -9.3f) continue;  // over the stairwell
          const float h = (k++ % 3 == 0) ? 2.0f : 0.8f, half = (k % 2) ? 0.5f : 0.4f;
          box(Vec3(rx + s.x - half, y0, rz + s.y - half), Vec3(rx + s.x + half, y0 + h, rz + s.y + half), false);
        }
      }
  }
}

// A point of the loop through the ground floor's rooms, `t` legs along
// (legs of roughly 16 units), at height `y`.
inline Vec3 houseLoop(float t, float y) {
  const Vec3 loop[] = {Vec3(-12, y, 0), Vec3(12, y, 0), Vec3(12, y, 8), Vec3(-4, y, 8), Vec3(-4, y, -8), Vec3(-12, y, -8)};
  constexpr int n = sizeof(loop) / sizeof(loop[0]);
  const int i = static_cast<int>(t) % n;
  const float u = t - static_cast<float>(static_cast<int>(t));
  return glm::mix(loop[i], loop[(i + 1) % n], u);
}

}  // namespace zirna::bench

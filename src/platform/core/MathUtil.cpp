#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace zirna::math {

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

Quat fromEuler(const Vec3& d) {
  return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

float wrap360(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r + 0.0f;  // no negative zero
}

Vec3 toEuler(const Quat& qIn) {
  // R = Ry * Rx * Rz; glm matrices are column-major, so R[row][col] = m[col][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  auto R = [&](int r, int c) { return m[c][r]; };
  float sx = -R(1, 2);
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999999f) {
    y = std::atan2(R(0, 2), R(2, 2));
    z = std::atan2(R(1, 0), R(1, 1));
  } else {
    // Looking straight up or down: roll folds into yaw.
    z = 0;
    y = std::atan2(-R(2, 0), R(0, 0));
  }
  Vec3 e(glm::degrees(x), glm::degrees(y), glm::degrees(z));
  // Snap values a hair off a whole angle, so 90 reads as 90, not 89.99999.
  for (int i = 0; i < 3; ++i) {
    float r = std::round(e[i]);
    if (std::fabs(e[i] - r) < 1e-4f) e[i] = r;
    e[i] = wrap360(e[i]);
  }
  return e;
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  float len = glm::length(forwardIn);
  if (len < 1e-12f) return Quat(1, 0, 0, 0);
  Vec3 f = forwardIn / len;
  Vec3 r = glm::cross(upIn, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Forward parallel to up: pick any right axis.
    r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
    r = glm::cross(f, r);
    r = glm::cross(r, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

bool approximately(float a, float b) {
  float tol = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * FLT_EPSILON);
  return std::fabs(a - b) < tol;
}

std::string formatFloat(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

}  // namespace zirna::math

#pragma once
// The game's space conventions on top of glm: Y up, +Z forward, +X right;
// angles in degrees; Euler (x, y, z) turns by z about Z, then x about X, then
// y about Y (q = qy * qx * qz); positive x pitches forward down.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace zirna {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

Quat fromEuler(const Vec3& degrees);
// Euler angles of a rotation, each in [0, 360).
Vec3 toEuler(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

// Vectors are equal when the squared length of their difference is below 1e-10.
inline bool vecEqual(const Vec3& a, const Vec3& b) {
  Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}
// Floats are approximately equal within max(1e-6 * max(|a|,|b|), 8 * FLT_EPSILON).
bool approximately(float a, float b);
// Wraps an angle into [0, 360).
float wrap360(float degrees);

// Up to seven significant digits without trailing zeros: 1, 1.5, 0.01, 10.3.
std::string formatFloat(float v);

}  // namespace math
}  // namespace zirna

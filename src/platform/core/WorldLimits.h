#pragma once
// The ranges numbers from files and scripts must keep to before they reach
// physics, navigation, animation and the renderer. Anything outside is
// refused where it is read, naming the file and the place.
namespace zirna::limits {

// |x| of a position, an offset or a collider centre, in metres.
inline constexpr float kPosition = 1.0e5f;
// Sizes, radii and heights of colliders and each axis of a scale.
inline constexpr float kSize = 1.0e4f;
// Euler angles in degrees.
inline constexpr float kAngle = 1.0e5f;
// Each axis of a scene's gravity, in m/s².
inline constexpr float kGravity = 1.0e3f;
// What the physics engine is given in world space (a position plus what
// nested scales make of a size); beyond it a collider collides with nothing.
inline constexpr float kWorldBound = 1.0e6f;
// Objects one scene load may create, templates and their copies included.
inline constexpr long kObjectsPerLoad = 100000;

}  // namespace zirna::limits

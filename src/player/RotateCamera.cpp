#include "player/RotateCamera.h"

#include <algorithm>
#include <cmath>

#include "options/GameOptions.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
const Name kMouseX{Input::kAxisLookX};
const Name kMouseY{Input::kAxisLookY};

// A look axis as the player asked for it: the look pad of the touch screen
// while a finger drags it, else the mouse, the sticks or the script; either
// times the player's look sensitivity.
float lookAxis(const Input& input, Name axis, float sensitivity) {
  const float pad = input.controlAxis(axis);
  return (pad != 0.0f ? pad : input.axis(axis)) * sensitivity;
}
}  // namespace

void RotateCamera::onCreate() {
  t_ = &gameObject();
  _transformCache = OriginTransform;
  if (!_transformCache)
    world().componentError(*this, "OriginTransform is not set; the view does not turn");
}

void RotateCamera::onUpdate() {
  if (!canLook || !_transformCache) return;
  const Input* input = world().service<Input>();
  const GameOptions& options = GameOptions::of(world());
  const float sensitivity = options.pointerSensitivity();
  const float mx = input ? lookAxis(*input, kMouseX, sensitivity) : 0.0f;
  float my = input ? lookAxis(*input, kMouseY, sensitivity) : 0.0f;
  if (options.invertLook()) my = -my;
  const float dt = world().time().deltaTime();
  const float yaw = mx * dt * RotationSpeed;
  rotationY = my * dt * RotationSpeed;

  Transform& body = t_->transform();
  Transform& cam = _transformCache->transform();
  body.rotate(Vec3(0.0f, yaw, 0.0f));
  cam.rotate(Vec3(-rotationY, yaw, 0.0f));  // dragging up tilts the view up
  // Both rebuilt from Euler angles: the body keeps only its yaw; the camera
  // keeps its world pitch and takes the body's yaw, with no roll.
  const float bodyYaw = body.eulerAngles().y;
  const float camPitch = cam.eulerAngles().x;
  body.setRotation(math::fromEuler(Vec3(0.0f, bodyYaw, 0.0f)));
  cam.setRotation(math::fromEuler(Vec3(camPitch, bodyYaw, 0.0f)));
}

void RotateCamera::scriptLookAt(const Vec3& point) {
  if (!_transformCache) return;
  Transform& body = t_->transform();
  Transform& cam = _transformCache->transform();
  // Turning the body moves a camera that sits off its vertical axis, so the
  // yaw is worked out again from where the first turn put the camera.
  float yaw = body.eulerAngles().y;
  for (int pass = 0; pass < 2; ++pass) {
    const Vec3 d = point - cam.position();
    if (d.x * d.x + d.z * d.z < 1e-12f) break;
    yaw = glm::degrees(std::atan2(d.x, d.z));
    body.setRotation(math::fromEuler(Vec3(0.0f, yaw, 0.0f)));
  }
  const Vec3 d = point - cam.position();
  const float len = glm::length(d);
  // Positive pitch turns the forward axis down.
  const float pitch = len > 1e-6f ? glm::degrees(std::asin(std::clamp(-d.y / len, -1.0f, 1.0f))) : 0.0f;
  cam.setRotation(math::fromEuler(Vec3(pitch, yaw, 0.0f)));
}

void RotateCamera::registerClass(ClassRegistry& r) {
  r.add<RotateCamera>("RotateCamera")
      .field("RotationSpeed", &RotateCamera::RotationSpeed)
      .field("OriginTransform", &RotateCamera::OriginTransform)
      .field("rotationY", &RotateCamera::rotationY)
      .field("canLook", &RotateCamera::canLook)
      .field("t_", &RotateCamera::t_)
      .field("_transformCache", &RotateCamera::_transformCache);
}

}  // namespace zirna

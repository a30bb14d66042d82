/*
 * Joins the render system's cameras while enabled, and builds the view and projection matrices
 * from the object's transform and the lens fields.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace zirna {

void Camera::onEnable() {
  if (auto* s = world().system<RenderSystem>()) s->addCamera(*this);
}

void Camera::onDisable() {
  if (auto* s = world().system<RenderSystem>()) s->removeCamera(*this);
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  Mat4 rot = glm::mat4_cast(glm::conjugate(t.rotation()));
  // Undoes the object's position first, then its rotation; the conjugate equals the inverse only
  // for a unit quaternion.
  return glm::translate(rot, -t.position());
}

Mat4 Camera::projectionMatrix(float aspect) const {
  // Fields loaded from a scene bypass setFieldOfView, so the limits are applied again here.
  float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
  float n = std::max(nearClip, 1e-4f);
  // Keeps far beyond near: near 10 with far 5 gives 10.01.
  float f = std::max(farClip, n * 1.001f);
  return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0 ? aspect : 1.0f, n, f);
}

void Camera::setFieldOfView(float degrees) { fieldOfView = std::clamp(degrees, 0.01f, 179.0f); }

void Camera::registerClass(ClassRegistry& r) {
  r.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("depth", &Camera::depth)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace zirna

/*
 * Enters the line in the render system's list while it is enabled and works out its two ends in
 * world space on request, so they follow the object.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace zirna {

void LineRenderer::onEnable() {
  if (auto* s = world().system<RenderSystem>()) s->addLine(*this);
}

void LineRenderer::onDisable() {
  if (auto* s = world().system<RenderSystem>()) s->removeLine(*this);
}

Vec3 LineRenderer::startWorld() const { return transform().position(); }

// With the object at (1, 0, 0), unturned and unscaled, endPosition (0, 0, 1) gives (1, 0, 1).
Vec3 LineRenderer::endWorld() const { return worldSpace ? endPosition : transform().transformPoint(endPosition); }

void LineRenderer::registerClass(ClassRegistry& r) {
  r.add<LineRenderer>("LineRenderer")
      .field("endPosition", &LineRenderer::endPosition)
      .field("worldSpace", &LineRenderer::worldSpace)
      .field("width", &LineRenderer::width)
      .field("color", &LineRenderer::color);
}

}  // namespace zirna

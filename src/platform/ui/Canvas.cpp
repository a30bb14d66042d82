/*
 * Computes the canvas scale and keeps the canvas listed with the UiSystem while it is enabled.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

float Canvas::scaleFor(Vec2 screen) const {
  if (!scaleWithScreen) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  // Blending the logarithms weighs doubling and halving equally. With reference 1920x1080, screen
  // 1920x2160 and match 0.5, lw is 0 and lh is 1, so the scale is 2^0.5, about 1.41.
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float lw = std::log2(screen.x / referenceResolution.x);
  const float lh = std::log2(screen.y / referenceResolution.y);
  return std::exp2(lw + (lh - lw) * m);
}

void Canvas::onEnable() {
  // Kept for onDisable(), so the canvas is removed from the same system it was added to.
  system_ = world().system<UiSystem>();
  if (system_) system_->addCanvas(*this);
}

void Canvas::onDisable() {
  if (system_) system_->removeCanvas(*this);
}

void Canvas::registerClass(ClassRegistry& r) {
  r.add<Canvas>("Canvas")
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("scaleWithScreen", &Canvas::scaleWithScreen)
      .field("scaleFactor", &Canvas::scaleFactor)
      .field("sortOrder", &Canvas::sortOrder);
}

}  // namespace zirna

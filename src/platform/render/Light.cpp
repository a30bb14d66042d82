/*
 * Keeps the light in the render system's list from enable to disable; a world without a render
 * system is passed over.
 */
#include "platform/render/Light.h"

#include "platform/core/World.h"
#include "platform/render/LightFlicker.h"
#include "platform/render/RenderSystem.h"

namespace zirna {

void Light::onEnable() {
  if (auto* s = world().system<RenderSystem>()) s->addLight(*this);
}

void Light::onDisable() {
  if (auto* s = world().system<RenderSystem>()) s->removeLight(*this);
}

// The flicker only scales the result: intensity 2 with factor 0.5 gives 1, and the field itself
// stays 2.
float Light::intensityAt(double t) const { return flicker_ ? intensity * flicker_->factor(t) : intensity; }

void Light::registerClass(ClassRegistry& r) {
  r.add<Light>("Light")
      .field("type", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle)
      .field("shadows", &Light::shadows);
}

}  // namespace zirna

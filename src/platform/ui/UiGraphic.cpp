/*
 * Runs one fade at a time on the colour multiplier fade_. Both cross-fade calls go through
 * startFade, which either lands at once or stores the end points, and advance then moves fade_
 * each frame.
 */
#include "platform/ui/UiGraphic.h"

#include <algorithm>

#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiRect.h"

namespace zirna {

void UiGraphic::crossFadeColor(const Vec4& target, float duration, bool ignoreTimeScale, bool useAlpha) {
  startFade(target, duration, ignoreTimeScale, true, useAlpha);
}

void UiGraphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  startFade(Vec4(1.0f, 1.0f, 1.0f, alpha), duration, ignoreTimeScale, false, true);
}

void UiGraphic::startFade(const Vec4& target, float duration, bool ignoreTimeScale, bool rgb, bool alpha) {
  // Channels not asked for keep their present value, so the white passed by crossFadeAlpha is
  // never used.
  Vec4 to = fade_;
  if (rgb) to = Vec4(target.x, target.y, target.z, to.w);
  if (alpha) to.w = target.w;
  if (duration <= 0.0f || !isActiveAndEnabled()) {
    fade_ = to;
    fadeLeft_ = 0.0f;
    return;
  }
  fadeFrom_ = fade_;
  fadeTo_ = to;
  fadeTime_ = duration;
  fadeLeft_ = duration;
  fadeUnscaled_ = ignoreTimeScale;
}

void UiGraphic::advance(float dt, float unscaledDt) {
  if (fadeLeft_ <= 0.0f) return;
  fadeLeft_ -= fadeUnscaled_ ? unscaledDt : dt;
  if (fadeLeft_ <= 0.0f) {
    fadeLeft_ = 0.0f;
    fade_ = fadeTo_;
    return;
  }
  // With a duration of 2 and 0.5 left, t is 0.75. fadeTime_ is above 0 here, since only a positive
  // duration sets fadeLeft_.
  const float t = 1.0f - fadeLeft_ / fadeTime_;
  fade_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
}

void UiGraphic::onEnable() { UiRect::partsChangedOn(gameObject()); }
void UiGraphic::onDestroy() { UiRect::partsChangedOn(gameObject()); }

void UiGraphic::registerClass(ClassRegistry& r) {
  r.add<UiGraphic>("Graphic").field("color", &UiGraphic::color).field("raycastTarget", &UiGraphic::raycastTarget);
}

}  // namespace zirna

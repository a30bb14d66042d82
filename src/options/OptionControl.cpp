/*
 * Ties a slider or toggle to one option in both directions. The control's change handlers lead to
 * Set, which writes the option and notes the new revision. A different revision seen in onUpdate
 * means the change came from elsewhere, and `show` copies the option back into the control.
 * Keyboard steps use the control's own setters, so they can take the same path as a drag.
 */
#include "options/OptionControl.h"

#include <cmath>

#include "options/GameOptions.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/MathUtil.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace zirna {

namespace {
// A slider that is not whole numbers moves by a twentieth of its range a step.
constexpr float kSteps = 20.0f;
}  // namespace

void OptionControl::onStart() {
  id_ = GameOptions::idOf(key.c_str());
  if (id_ == GameOptions::kCount) {
    world().componentError(*this, "\"" + key + "\" is not an option; the control does nothing", "key");
    // The guards in the other methods test for a negative id; kCount would pass them and index
    // past the option values.
    id_ = -1;
    return;
  }
  slider_ = getComponent<Slider>();
  toggle_ = getComponent<Toggle>();
  if (!slider_ && !toggle_) world().componentError(*this, "no Slider or Toggle on the object");
  show();
}

void OptionControl::onEnable() {
  // Until onStart has resolved the key there is nothing to show, and onStart calls `show` itself.
  if (id_ >= 0) show();
}

void OptionControl::onUpdate() {
  if (id_ < 0) return;
  if (GameOptions::of(world()).revision() != seen_) show();
  const bool pressed = slider_ && slider_->pressed();
  // Set stays silent while the slider is held, so the change from pressed to released plays the
  // sample once per drag.
  if (wasPressed_ && !pressed) playSample();
  wasPressed_ = pressed;
}

void OptionControl::show() {
  const GameOptions& options = GameOptions::of(world());
  const float v = options.value(static_cast<GameOptions::Id>(id_));
  showing_ = true;
  if (Slider* s = slider_.get()) s->setValueWithoutNotify(v);
  if (Toggle* t = toggle_.get()) t->setIsOnWithoutNotify(v != 0.0f);
  showing_ = false;
  showValue(v);
  seen_ = options.revision();
}

void OptionControl::showValue(float v) {
  Text* label = valueLabel.get();
  if (!label || valueStyle == NoValue) return;
  if (valueStyle == Percent) {
    // Rounds to the nearest whole percent: 0.876 shows as 88%. The other style keeps two decimals,
    // so 1.237 shows as 1.24.
    label->setText(std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%");
  } else {
    label->setText(math::formatFloat(std::round(v * 100.0f) / 100.0f));
  }
}

void OptionControl::Set(float value) {
  if (showing_ || id_ < 0) return;
  GameOptions* options = GameOptions::find(world());
  if (!options) return;
  const auto id = static_cast<GameOptions::Id>(id_);
  options->set(id, value);
  // Reads the value back because set may have rounded or clamped it. Taking the new revision as
  // seen keeps onUpdate from showing the same change again.
  showValue(options->value(id));
  seen_ = options->revision();
  // A step from the keyboard or a script is heard at once; a drag when it ends.
  if (!(slider_ && slider_->pressed())) playSample();
}

void OptionControl::SetOn(bool on) { Set(on ? 1.0f : 0.0f); }

bool OptionControl::step(int dir) {
  if (Slider* s = slider_.get()) {
    // A slider from 0 to 1 moves by 1 / 20 = 0.05 a step.
    const float notch = s->wholeNumbers ? 1.0f : (s->maxValue - s->minValue) / kSteps;
    s->setValue(s->value() + static_cast<float>(dir) * notch);
    return true;
  }
  if (Toggle* t = toggle_.get()) {
    t->setIsOn(dir > 0);
    return true;
  }
  return false;
}

bool OptionControl::activate() {
  if (Toggle* t = toggle_.get()) {
    t->setIsOn(!t->isOn());
    return true;
  }
  return false;
}

void OptionControl::playSample() {
  if (!sample || !slider_) return;
  if (AudioSource* src = sampleSource.get(); src && src->isActiveAndEnabled()) src->playOneShot(sampleClip);
}

void OptionControl::registerClass(ClassRegistry& r) {
  r.add<OptionControl>("OptionControl")
      .field("key", &OptionControl::key)
      .field("valueLabel", &OptionControl::valueLabel)
      .field("valueStyle", &OptionControl::valueStyle)
      .field("sample", &OptionControl::sample)
      .field("sampleSource", &OptionControl::sampleSource)
      .field("sampleClip", &OptionControl::sampleClip)
      .op<&OptionControl::Set>("Set")
      .op<&OptionControl::SetOn>("SetOn");
}

}  // namespace zirna

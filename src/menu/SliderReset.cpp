/*
 * Captures the slider's value in onCreate and writes it back in onEnable, which relies on onCreate
 * having filled both fields first.
 */
#include "menu/SliderReset.h"

#include "platform/core/GameObject.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Slider.h"

namespace zirna {

void SliderReset::onCreate() {
  slider = getComponent<Slider>();
  startVal = slider->value();
}

void SliderReset::onEnable() { slider->setValue(startVal); }

void SliderReset::registerClass(ClassRegistry& r) {
  r.add<SliderReset>("SliderReset").field("slider", &SliderReset::slider).field("startVal", &SliderReset::startVal);
}

}  // namespace zirna

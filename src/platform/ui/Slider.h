#pragma once
// A slider: a value between `minValue` and `maxValue` (whole numbers if
// asked), set by pressing or dragging along it or from code.
// `onValueChanged` is called with the new value only when the value
// actually changes, whoever set it. `fillRect` stretches from the start to
// the value and `handleRect` sits on it; the finger is measured against the
// handle's parent (else the fill's parent, else the slider itself).
#include "platform/reflect/Binding.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEnums.h"

namespace zirna {

class UiRect;

class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<UiRect> fillRect;
  Ref<UiRect> handleRect;
  Binding onValueChanged;

  // The value, within the range (and whole if asked).
  float value() const;
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // 0..1 along the slider.
  float normalizedValue() const;
  void setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * n); }

  void onEnable() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerDrag(const PointerEvent& e) override;
  bool scriptValue(std::string_view verb, const nlohmann::ordered_json& value, std::string& err) override;

  static void registerClass(ClassRegistry& r);

 private:
  float clampValue(float v) const;
  void follow(const PointerEvent& e);
  void refreshVisuals();
  float value_ = 0.0f;
};

}  // namespace zirna

#pragma once
// On a slider: each time the slider is shown again it goes back to the
// value it had when it was created, and whatever it drives follows (its
// change handlers run when the value actually moves).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class Slider;

class SliderReset : public Component {
 public:
  Ref<Slider> slider;  // the slider on this object
  float startVal = 0.0f;

  void onCreate() override;
  void onEnable() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

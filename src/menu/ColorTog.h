#pragma once
// On an image its button presses: each press switches the image between
// white and the colour the scene gave it (white after the first press).
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class UiImage;

class ColorTog : public Component {
 public:
  Vec4 orig_color{1.0f};
  Ref<UiImage> img;       // the image on this object
  bool boolean_ = false;  // white now

  void onStart() override;
  void Toggg();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

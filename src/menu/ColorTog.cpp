/*
 * Flips an image between white and the colour saved in onStart, which must run before the first
 * Toggg.
 */
#include "menu/ColorTog.h"

#include "platform/core/GameObject.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiImage.h"

namespace zirna {

void ColorTog::onStart() {
  img = getComponent<UiImage>();
  orig_color = img->color;
}

void ColorTog::Toggg() {
  const bool wasWhite = boolean_;
  boolean_ = !boolean_;
  // The old flag decides: false, as at the start, gives white, and true restores orig_color.
  img->color = wasWhite ? orig_color : Vec4(1.0f);
}

void ColorTog::registerClass(ClassRegistry& r) {
  r.add<ColorTog>("ColorTog")
      .field("orig_color", &ColorTog::orig_color)
      .field("img", &ColorTog::img)
      .field("boolean_", &ColorTog::boolean_)
      .op<&ColorTog::Toggg>("Toggg");
}

}  // namespace zirna

#include "interaction/AimDot.h"

#include "interaction/UI.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiImage.h"

namespace zirna {

void AimDot::onStart() {
  if (!image) image = getComponent<UiImage>();
  ui_ = world().findFirst<UI>();
  if (!image) world().componentError(*this, "no image to draw the dot with");
}

void AimDot::onLateUpdate() {
  // The scan of this frame has run: its interact button says whether it found something.
  const UI* u = ui_.get();
  found = u && u->openButton && u->openButton->activeSelf();
  if (UiImage* img = image.get()) img->color = found ? foundColor : idleColor;
}

void AimDot::registerClass(ClassRegistry& r) {
  r.add<AimDot>("AimDot")
      .field("image", &AimDot::image)
      .field("idleColor", &AimDot::idleColor)
      .field("foundColor", &AimDot::foundColor)
      .field("found", &AimDot::found);
}

}  // namespace zirna

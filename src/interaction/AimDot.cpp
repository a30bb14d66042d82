/*
 * Tints a dot image once per frame by whether the interact button is showing. The start step finds
 * the image, the screen and the player, and each late update works the colour out afresh from
 * them.
 */
#include "interaction/AimDot.h"

#include "interaction/UI.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiImage.h"
#include "player/Player.h"

namespace zirna {

void AimDot::onStart() {
  if (!image) image = getComponent<UiImage>();
  ui_ = world().findFirst<UI>();
  player_ = world().findFirst<Player>(true);
  if (!image) world().componentError(*this, "no image to draw the dot with");
}

void AimDot::onLateUpdate() {
  // The scan of this frame has run: its interact button says whether it found something.
  const UI* u = ui_.get();
  // A missing screen or button counts as nothing found, so the dot stays idle.
  found = u && u->openButton && u->openButton->activeSelf();
  UiImage* img = image.get();
  if (!img) return;
  Vec4 color = found ? foundColor : idleColor;
  // Only the alpha of this frame's copy is zeroed, so the dot returns by itself once the player's
  // object is active again.
  if (const Player* p = player_.get(); p && !p->gameObject().activeInHierarchy()) color.w = 0.0f;
  img->color = color;
}

void AimDot::registerClass(ClassRegistry& r) {
  r.add<AimDot>("AimDot")
      .field("image", &AimDot::image)
      .field("idleColor", &AimDot::idleColor)
      .field("foundColor", &AimDot::foundColor)
      .field("found", &AimDot::found);
}

}  // namespace zirna

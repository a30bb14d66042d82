/*
 * Looks up one zone at start-up, hidden ones included, and asks it every frame whether press 0 is
 * long. If none is found, an error is reported once and the updates do nothing.
 */
#include "touch/PointerLocation.h"

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/LongPressZone.h"

namespace zirna {

void PointerLocation::onStart() {
  zone = world().findFirst<LongPressZone>(true);  // the controls may be hidden at the start
  if (!zone) world().componentError(*this, "no touch zone in the scene");
}

void PointerLocation::onUpdate() {
  if (LongPressZone* z = zone.get(); z && z->isLongPressed(0)) world().log("zone pressed long");
}

void PointerLocation::registerClass(ClassRegistry& r) { r.add<PointerLocation>("PointerLocation").field("zone", &PointerLocation::zone); }

}  // namespace zirna

/*
 * Forwards a press of the card's button to the AdPresenter system; without that system the press
 * does nothing.
 */
#include "platform/services/AdCard.h"

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/services/AdPresenter.h"

namespace zirna {

void AdCard::Close() {
  if (auto* p = world().system<AdPresenter>()) p->closePressed();
}

void AdCard::registerClass(ClassRegistry& r) { r.add<AdCard>("AdCard").op<&AdCard::Close>("Close"); }

}  // namespace zirna

/*
 * Pointer clicks, calls from code and the registered "Click" operation all pass through click(),
 * so one interactable check covers them.
 */
#include "platform/ui/Button.h"

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void Button::click() {
  if (isInteractable()) onClick.invoke(world());
}

void Button::onPointerClick(const PointerEvent&) { click(); }

void Button::registerClass(ClassRegistry& r) {
  r.add<Button, Selectable>("Button").field("onClick", &Button::onClick).op<&Button::click>("Click");
}

}  // namespace zirna

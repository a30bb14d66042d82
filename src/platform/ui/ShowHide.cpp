/*
 * Switches an object's active flag through operations registered by name, with subject() choosing
 * between `target` and the component's own object.
 */
#include "platform/ui/ShowHide.h"

#include "platform/core/GameObject.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

GameObject& ShowHide::subject() const { return target ? *target : gameObject(); }

void ShowHide::Show() { subject().setActive(true); }

void ShowHide::Hide() { subject().setActive(false); }

void ShowHide::Toggle() {
  GameObject& o = subject();
  // Flips the object's own flag, not activeInHierarchy().
  o.setActive(!o.activeSelf());
}

void ShowHide::registerClass(ClassRegistry& r) {
  r.add<ShowHide>("ShowHide")
      .field("target", &ShowHide::target)
      .op<&ShowHide::Show>("Show")
      .op<&ShowHide::Hide>("Hide")
      .op<&ShowHide::Toggle>("Toggle");
}

}  // namespace zirna

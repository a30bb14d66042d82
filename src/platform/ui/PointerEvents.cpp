/*
 * Forwards pointer callbacks to the matching Binding with the pointer's id as an integer argument,
 * and keeps no press state of its own. Drag is not overridden, so it falls through to the empty
 * base method. Enabling and destroying the component both notify UiRect that the object's parts
 * changed.
 */
#include "platform/ui/PointerEvents.h"

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

void PointerEvents::onEnable() { UiRect::partsChangedOn(gameObject()); }
void PointerEvents::onDestroy() { UiRect::partsChangedOn(gameObject()); }

void PointerEvents::onPointerEnter(const PointerEvent& e) { enter.invoke(world(), Arg::ofInt(e.pointerId)); }
void PointerEvents::onPointerExit(const PointerEvent& e) { exit.invoke(world(), Arg::ofInt(e.pointerId)); }
void PointerEvents::onPointerDown(const PointerEvent& e) { down.invoke(world(), Arg::ofInt(e.pointerId)); }
// The canceled flag is dropped, so the binding runs alike for a lost pointer and a lifted one.
void PointerEvents::onPointerUp(const PointerEvent& e, bool) { up.invoke(world(), Arg::ofInt(e.pointerId)); }
void PointerEvents::onPointerClick(const PointerEvent& e) { click.invoke(world(), Arg::ofInt(e.pointerId)); }

bool PointerEvents::scriptPointer(std::string_view verb) {
  if (UiSystem* s = world().system<UiSystem>()) return s->scriptPointer(gameObject(), verb);
  // Logs the error and still returns true, where Joystick and LongPressZone return false without a
  // message.
  world().logError("ui: no user interface in this world for the script's " + std::string(verb));
  return true;
}

void PointerEvents::registerClass(ClassRegistry& r) {
  // The registered names differ from the members: "onPointerDown" is `down`.
  r.add<PointerEvents>("PointerEvents")
      .field("onPointerDown", &PointerEvents::down)
      .field("onPointerUp", &PointerEvents::up)
      .field("onPointerEnter", &PointerEvents::enter)
      .field("onPointerExit", &PointerEvents::exit)
      .field("onPointerClick", &PointerEvents::click);
}

}  // namespace zirna

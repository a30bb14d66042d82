/*
 * Holds the interactable flag and the count of presses, and derives the tint from the two in
 * refreshTint(). Each change to either is followed by a refresh, so the graphic does not lag
 * behind the state. Script verbs are filtered here first and then passed to UiSystem, while
 * derived controls use usableByScript() for verbs that set a value.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

UiSystem* Selectable::ui() const { return world().system<UiSystem>(); }

UiGraphic* Selectable::tintTarget() const {
  if (UiGraphic* g = targetGraphic.get()) return g;
  return getComponent<UiGraphic>();
}

void Selectable::setInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  // Presses under way are forgotten, so switching the control back on does not show it pressed.
  // Their later up events find a count of zero and are ignored.
  if (!on) pressCount_ = 0;
  refreshTint();
}

void Selectable::refreshTint() {
  UiGraphic* g = tintTarget();
  if (!g) return;
  // Not interactable wins over pressed.
  if (!interactable_) g->setTint(disabledColor);
  else if (pressCount_ > 0) g->setTint(pressedColor);
  else g->setTint(normalColor);
}

void Selectable::onEnable() {
  pressCount_ = 0;
  refreshTint();
  UiRect::partsChangedOn(gameObject());
}

void Selectable::onDisable() {
  pressCount_ = 0;
  refreshTint();
}

void Selectable::onDestroy() { UiRect::partsChangedOn(gameObject()); }

void Selectable::onPointerDown(const PointerEvent&) {
  if (!isInteractable()) return;
  // A count rather than a flag: with two fingers down, lifting one goes from 2 to 1 and the
  // pressed tint stays.
  ++pressCount_;
  refreshTint();
}

void Selectable::onPointerUp(const PointerEvent&, bool) {
  // The press may have been refused, or the count reset since; going below zero would swallow the
  // next press.
  if (pressCount_ == 0) return;
  --pressCount_;
  refreshTint();
}

bool Selectable::scriptPointer(std::string_view verb) {
  if (verb != "click" && verb != "pointer_down" && verb != "pointer_up") return false;
  // "pointer_up" is let through even when not interactable, so a press begun earlier can still
  // end.
  if (!interactable_ && verb != "pointer_up") {
    world().log("ui: \"" + world().pathOf(&gameObject()) + "\" is not interactable; the " + std::string(verb) +
                " does nothing");
    return true;
  }
  if (UiSystem* s = ui()) return s->scriptPointer(gameObject(), verb);
  world().logError("ui: no user interface in this world for the script's " + std::string(verb));
  return true;
}

bool Selectable::usableByScript(std::string_view verb) const {
  // Checked before interactable_, so a hidden control logs one reason, not two.
  if (!gameObject().activeInHierarchy() || !enabled()) {
    world().log("ui: \"" + world().pathOf(&gameObject()) + "\" is not shown; the " + std::string(verb) + " does nothing");
    return false;
  }
  if (!interactable_) {
    world().log("ui: \"" + world().pathOf(&gameObject()) + "\" is not interactable; the " + std::string(verb) +
                " does nothing");
    return false;
  }
  return true;
}

void Selectable::registerClass(ClassRegistry& r) {
  // "interactable" is set through setInteractable(), so changing it by name also clears presses
  // and updates the tint.
  r.add<Selectable>("Selectable")
      .property<bool>(
          "interactable", [](const Selectable& s) { return s.interactable(); },
          [](Selectable& s, bool v) { s.setInteractable(v); })
      .field("targetGraphic", &Selectable::targetGraphic)
      .field("normalColor", &Selectable::normalColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor);
}

}  // namespace zirna

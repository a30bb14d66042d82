/*
 * Keeps a boolean state, its graphic and its group's list in step. Clicks and the script verb meet
 * in clicked(), which may refuse; setIsOn then changes the state, lets the group turn the others
 * off and calls the handlers last. joined_ is the group whose list holds this toggle, so it can
 * leave that one even after `group` has changed.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiGraphic.h"

namespace zirna {

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showGraphic();
}

void Toggle::setIsOn(bool on) {
  // Setting the present state again calls no handler and leaves the group alone.
  if (on == isOn_) return;
  isOn_ = on;
  showGraphic();
  if (on)
    if (ToggleGroup* g = group.get()) g->notifyToggleOn(*this);
  onValueChanged.invoke(world(), Arg::ofBool(on));
}

void Toggle::setGroup(ToggleGroup* g) {
  if (joined_) joined_->remove(*this);
  joined_ = nullptr;
  group = Ref<ToggleGroup>(g);
  // A hidden toggle only records the group; onEnable joins it later.
  if (g && isActiveAndEnabled()) {
    g->add(*this);
    joined_ = g;
    if (isOn_) g->notifyToggleOn(*this);
  }
}

void Toggle::showGraphic() {
  // A duration of 0 makes the fade land at once.
  if (UiGraphic* g = graphic.get()) g->crossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0.0f, true);
}

void Toggle::onEnable() {
  Selectable::onEnable();
  if (ToggleGroup* g = group.get()) {
    g->add(*this);
    joined_ = g;
    // A second toggle shown on turns the one already on off, quietly as at start-up.
    if (isOn_)
      for (Toggle* t : g->toggles())
        if (t != this && t->isOn()) t->setIsOnWithoutNotify(false);
  }
  showGraphic();
}

void Toggle::onDisable() {
  Selectable::onDisable();
  if (joined_) joined_->remove(*this);
  joined_ = nullptr;
}

void Toggle::clicked() {
  if (!isInteractable()) return;
  if (isOn_) {
    ToggleGroup* g = group.get();
    if (g && !g->allowSwitchOff) return;  // the one that is on stays on
    setIsOn(false);
  } else {
    setIsOn(true);
  }
}

void Toggle::onPointerClick(const PointerEvent&) { clicked(); }

bool Toggle::scriptValue(std::string_view verb, const nlohmann::ordered_json& value, std::string& err) {
  // False means another verb; a bad value returns true with err filled.
  if (verb != "toggle") return false;
  if (!value.is_boolean()) {
    err = "expected true or false";
    return true;
  }
  if (!usableByScript(verb)) return true;
  const bool on = value.get<bool>();
  if (on == isOn_) return true;
  // As a click would: the one on in a group that does not allow none stays on.
  clicked();
  return true;
}

void Toggle::registerClass(ClassRegistry& r) {
  // Loading isOn writes the state directly, without handlers or group; onEnable brings the graphic
  // and group into line.
  r.add<Toggle, Selectable>("Toggle")
      .property<bool>(
          "isOn", [](const Toggle& t) { return t.isOn(); }, [](Toggle& t, bool v) { t.isOn_ = v; })
      .field("onValueChanged", &Toggle::onValueChanged)
      .field("group", &Toggle::group)
      .field("graphic", &Toggle::graphic);
}

}  // namespace zirna

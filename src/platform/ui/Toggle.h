#pragma once
// A toggle: on or off, flipped by a click, `onValueChanged` called with the
// new state whenever it changes. In a group, turning one on turns the
// others off, and a click does not turn the one that is on off unless the
// group allows it. Its `graphic` (the check mark) shows while it is on.
#include "platform/reflect/Binding.h"
#include "platform/ui/Selectable.h"

namespace zirna {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Binding onValueChanged;
  Ref<ToggleGroup> group;
  Ref<UiGraphic> graphic;

  bool isOn() const { return isOn_; }
  // Calls onValueChanged when the state changes (and, turning on, the group's others first).
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  void setGroup(ToggleGroup* g);

  void onEnable() override;
  void onDisable() override;
  void onPointerClick(const PointerEvent& e) override;
  bool scriptValue(std::string_view verb, const nlohmann::ordered_json& value, std::string& err) override;

  static void registerClass(ClassRegistry& r);

 private:
  friend class ToggleGroup;
  void clicked();
  void showGraphic();
  bool isOn_ = false;
  ToggleGroup* joined_ = nullptr;
};

}  // namespace zirna

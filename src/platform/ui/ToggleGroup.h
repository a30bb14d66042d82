#pragma once
// Toggles that exclude each other: at most one of them is on. With
// `allowSwitchOff`, the one that is on can be clicked off, leaving none.
#include <vector>

#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;
class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // The toggles of the group that are shown, in the order they were shown.
  const std::vector<Toggle*>& toggles() const { return toggles_; }
  bool anyTogglesOn() const;
  Toggle* firstActiveToggle() const;
  // Turns every other toggle of the group off (their handlers run).
  void notifyToggleOn(Toggle& on);

  void onDestroy() override;

  static void registerClass(ClassRegistry& r);

 private:
  friend class Toggle;
  void add(Toggle& t);
  void remove(Toggle& t);
  std::vector<Toggle*> toggles_;
};

}  // namespace zirna

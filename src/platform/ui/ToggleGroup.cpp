/*
 * Keeps plain pointers to the toggles that have joined, which add and remove themselves as they
 * are shown, hidden or moved to another group.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Toggle.h"

namespace zirna {

void ToggleGroup::add(Toggle& t) {
  // A toggle is listed once, so a single remove takes it out completely.
  if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end()) toggles_.push_back(&t);
}

void ToggleGroup::remove(Toggle& t) {
  auto it = std::find(toggles_.begin(), toggles_.end(), &t);
  if (it != toggles_.end()) toggles_.erase(it);
}

bool ToggleGroup::anyTogglesOn() const { return firstActiveToggle() != nullptr; }

Toggle* ToggleGroup::firstActiveToggle() const {
  for (Toggle* t : toggles_)
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::notifyToggleOn(Toggle& on) {
  // Copied: a handler may show or hide toggles of this group.
  for (size_t i = 0; i < toggles_.size(); ++i) {
    Toggle* t = toggles_[i];
    if (t != &on && t->isOn()) t->setIsOn(false);
  }
}

void ToggleGroup::onDestroy() {
  // Clearing the back pointers keeps a toggle hidden later from calling remove on a destroyed
  // group.
  for (Toggle* t : toggles_) t->joined_ = nullptr;
  toggles_.clear();
}

void ToggleGroup::registerClass(ClassRegistry& r) {
  r.add<ToggleGroup>("ToggleGroup").field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

}  // namespace zirna

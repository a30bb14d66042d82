/*
 * Schedules SetIt on each enable, which then judges the toggle by its place among its siblings.
 */
#include "menu/ToggleOff.h"

#include "frame/Vocabulary.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Toggle.h"

namespace zirna {

namespace {
constexpr float kSettle = 0.07f;
constexpr int kUsableSlots = 2;
}  // namespace

void ToggleOff::onEnable() { invoke(vocab::kSetIt, kSettle); }

void ToggleOff::SetIt() {
  tog = getComponent<Toggle>();
  // Indexes 0 and 1 pass the test; the && keeps a toggle that was already unusable that way.
  tog->setInteractable(tog->interactable() && gameObject().siblingIndex() < kUsableSlots);
}

void ToggleOff::registerClass(ClassRegistry& r) {
  r.add<ToggleOff>("ToggleOff").field("tog", &ToggleOff::tog).op<&ToggleOff::SetIt>("SetIt");
}

}  // namespace zirna

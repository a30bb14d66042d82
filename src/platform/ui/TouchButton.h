#pragma once
// An on-screen button that reports a key ("G", "F", "V", "H", "Y", "C",
// "Space"...) into Input: down in the frame the finger lands (fingers are
// routed to the controls at the start of the frame), held while the finger
// stays, up when it lifts; the same for the script's pointer verbs. Not
// interactable, it ignores presses.
#include "platform/core/Name.h"
#include "platform/ui/Selectable.h"

namespace zirna {

class TouchButton : public Selectable {
 public:
  Name key;

  bool held() const { return finger_ >= 0; }

  void onDisable() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e, bool canceled) override;

  static void registerClass(ClassRegistry& r);

 private:
  int finger_ = -1;
};

}  // namespace zirna

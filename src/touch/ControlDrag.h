#pragma once
// The arranging panel's drag area, over the whole screen while the player
// arranges the on-screen controls: a finger that lands on a control picks
// it, and dragging moves it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerReceiver.h"

namespace zirna {

class ClassRegistry;
class ControlLayout;

class ControlDrag : public Component, public PointerReceiver {
 public:
  Ref<ControlLayout> layout;  // the arrangement it edits

  void onEnable() override;
  void onDestroy() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e, bool canceled) override;

  static void registerClass(ClassRegistry& r);

 private:
  int finger_ = -1;
};

}  // namespace zirna

#pragma once
// The on-screen look area: a finger dragged over it writes its movement of
// each frame into Input's "Mouse X" and "Mouse Y" (right and up positive),
// on the same scale as the mouse and the gamepad's right stick (see
// input/LookScale.h), times `sensitivity`. A finger held still writes 0;
// let go, the axes go back to the other sources. One finger at a time.
#include "platform/core/Component.h"
#include "platform/core/Name.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptControl.h"
#include "platform/ui/PointerReceiver.h"

namespace zirna {

class ClassRegistry;

class LookPad : public Component, public PointerReceiver, public ScriptControl {
 public:
  Name xAxis{Input::kAxisLookX};
  Name yAxis{Input::kAxisLookY};
  float sensitivity = 1.0f;

  bool held() const { return finger_ >= 0; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e, bool canceled) override;
  bool scriptPointer(std::string_view verb) override;

  static void registerClass(ClassRegistry& r);

 private:
  void release();
  int finger_ = -1;
};

}  // namespace zirna

#pragma once
// The on-screen movement pad: a finger pressed on it and dragged writes the
// axes "Horizontal" and "Vertical" (-1..1, right and up positive) into
// Input, measured from the pad's centre against `radius` (canvas units; 0:
// half the pad's smaller side), the length limited to 1 and a small
// dead zone at the middle; `knob` follows the finger. Let go, the axes go
// back to 0. One finger at a time; others pass it by.
#include "platform/core/Component.h"
#include "platform/core/Name.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptControl.h"
#include "platform/ui/PointerReceiver.h"

namespace zirna {

class ClassRegistry;
class UiRect;

class Joystick : public Component, public PointerReceiver, public ScriptControl {
 public:
  Name horizontalAxis{Input::kAxisHorizontal};
  Name verticalAxis{Input::kAxisVertical};
  float radius = 0.0f;
  float deadZone = 0.05f;
  Ref<UiRect> knob;

  Vec2 value() const { return value_; }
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
  void follow(const PointerEvent& e);
  void release();
  void write(Vec2 v);
  int finger_ = -1;
  Vec2 value_{0.0f};
};

}  // namespace zirna

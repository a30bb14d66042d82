#pragma once
// Routes the pointer events of its object to scene bindings: pressed,
// released, entered, left and clicked (released over the object it was
// pressed on). A binding asking for "value" gets the pointer's id.
#include "platform/core/Component.h"
#include "platform/input/ScriptControl.h"
#include "platform/reflect/Binding.h"
#include "platform/ui/PointerReceiver.h"

namespace zirna {

class ClassRegistry;

class PointerEvents : public Component, public PointerReceiver, public ScriptControl {
 public:
  Binding down, up, enter, exit, click;

  void onEnable() override;
  void onDestroy() override;
  void onPointerEnter(const PointerEvent& e) override;
  void onPointerExit(const PointerEvent& e) override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e, bool canceled) override;
  void onPointerClick(const PointerEvent& e) override;
  bool scriptPointer(std::string_view verb) override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

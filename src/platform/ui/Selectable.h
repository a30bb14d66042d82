#pragma once
// The common part of the controls a finger presses (buttons, toggles,
// sliders, dropdowns, input fields, on-screen buttons): whether it is
// interactable, and the tint it puts on its graphic (the image on its own
// object unless `targetGraphic` names another): normal, darker while
// pressed, dimmed while not interactable. A control that is not
// interactable ignores presses. The script's pointer verbs reach it as a
// finger would (ScriptControl).
#include "platform/core/Component.h"
#include "platform/input/ScriptControl.h"
#include "platform/ui/PointerReceiver.h"

namespace zirna {

class ClassRegistry;
class UiGraphic;
class UiSystem;

class Selectable : public Component, public PointerReceiver, public ScriptControl {
 public:
  Ref<UiGraphic> targetGraphic;
  Vec4 normalColor{1.0f};
  Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  // Interactable, enabled and shown: a press would be taken.
  bool isInteractable() const { return interactable_ && isActiveAndEnabled(); }
  bool pressed() const { return pressCount_ > 0; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e, bool canceled) override;
  bool scriptPointer(std::string_view verb) override;

  static void registerClass(ClassRegistry& r);

 protected:
  UiSystem* ui() const;
  UiGraphic* tintTarget() const;
  void refreshTint();
  // For the script's value verbs: false with one log line when a finger could not use the control now.
  bool usableByScript(std::string_view verb) const;

 private:
  bool interactable_ = true;
  int pressCount_ = 0;
};

}  // namespace zirna

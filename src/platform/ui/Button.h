#pragma once
// A button: a press released over it calls `onClick`. Not interactable, it
// looks dimmed and ignores presses.
#include "platform/reflect/Binding.h"
#include "platform/ui/Selectable.h"

namespace zirna {

class Button : public Selectable {
 public:
  Binding onClick;

  // Clicks it from code, as a finger would (nothing when not interactable).
  void click();

  void onPointerClick(const PointerEvent& e) override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

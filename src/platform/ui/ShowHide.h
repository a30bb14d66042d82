#pragma once
// Shows and hides another object from a button or any other binding:
// `Show`, `Hide` and `Toggle` act on `target` (this object when none), so
// a panel's open and close buttons need no code of their own.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;

class ShowHide : public Component {
 public:
  Ref<GameObject> target;

  void Show();
  void Hide();
  void Toggle();

  static void registerClass(ClassRegistry& r);

 private:
  GameObject& subject() const;
};

}  // namespace zirna

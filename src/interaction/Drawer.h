#pragma once
// An openable (tag "Openable"): a sliding drawer or a hinged door. For now it
// holds what the sight scan and the interaction controller read: whether it
// is open and its animation controller. Opening, closing and the sounds come
// with the drawers-and-doors work.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class Animator;
class ClassRegistry;

class Drawer : public Component {
 public:
  int index = 0;          // 0 closed, 1 open
  Ref<Animator> anim;     // on this object or the nearest parent

  // First run: the animation controller on this object or up its parents.
  void onStart() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

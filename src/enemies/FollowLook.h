#pragma once
// Turns a character toward a target every physics step while `Track` is
// set: the object itself looks straight at it, and the parent of its
// parent turns only about the vertical axis to face the same way.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;

class FollowLook : public Component {
 public:
  bool Track = false;
  Ref<GameObject> target;
  Ref<GameObject> t_;   // looks straight at the target
  Ref<GameObject> tp_;  // turns about the vertical axis only

  void onStart() override;
  void onFixedUpdate() override;

  // Stops turning; everything keeps the rotation it last had.
  void ReDo();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

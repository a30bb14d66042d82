#pragma once
// A door placed in the sandbox. It falls with a physics body; on its first
// contact it loses the body and stands upright where it landed. In the
// delayed form (`yield_`) it keeps falling and tumbling for 2 s after a
// contact, then loses the body and becomes a fixed obstacle colliding with
// its exact shape.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class StraightenUpDoor : public Component {
 public:
  bool yield_ = false;  // the delayed form

  void onContactEnter(const Contact& c) override;

  // The delayed form, 2 s after a contact: no body, and the mesh collider
  // of the first child's second child collides with its exact triangles.
  void Execute_();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

#pragma once
// A prop hanging without gravity until the player touches it.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class CollisionRigidbody : public Component {
 public:
  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

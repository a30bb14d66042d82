#pragma once
// A door placed in the sandbox that stands up on its first contact.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class StraightenUpDoor : public Component {
 public:
  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

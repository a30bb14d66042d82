#pragma once
// A bear trap lying on the floor, snapping on the player or an item.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class BearTrap : public Component {
 public:
  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

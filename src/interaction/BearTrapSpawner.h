#pragma once
// Places the bear traps of one layout chosen at random.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class BearTrapSpawner : public Component {
 public:
  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

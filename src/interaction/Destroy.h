#pragma once
// Removes its own object a while after it first runs.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class Destroy : public Component {
 public:
  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

#pragma once
// Marks an on-screen control of the in-game screen (the movement pad and
// the buttons). It has no fields and does nothing of its own.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class CommonOnScreenControl : public Component {
 public:
  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

#pragma once
// A prop that sounds when it hits the floor and goes back to its place.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class Fallable : public Component {
 public:
  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

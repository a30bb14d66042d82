#pragma once
// Removes its own object `sec` seconds of game time after it first runs.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class Destroy : public Component {
 public:
  float sec = 3.0f;  // seconds until removal

  void onStart() override;
  Seq DestroyAfter();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

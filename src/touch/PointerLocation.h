#pragma once
// Writes "zone pressed long" to the log every frame the first
// multi-finger touch zone of the scene is long-pressed by its first finger.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class LongPressZone;

class PointerLocation : public Component {
 public:
  Ref<LongPressZone> zone;  // found at start-up

  void onStart() override;
  void onUpdate() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

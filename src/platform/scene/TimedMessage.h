#pragma once
// Scene wiring without code: `delay` seconds of game time after it first
// runs, sends `message` to `target` (its own object when none), as a
// trigger volume would. A level hands over from its opening cut-scene this
// way. It sends once; the pause holds it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;

class TimedMessage : public Component {
 public:
  Ref<GameObject> target;
  std::string message;
  float delay = 0.0f;

  void onStart() override;
  Seq Send();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

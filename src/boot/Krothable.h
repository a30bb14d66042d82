#pragma once
// The night-theme switch. While it is off (the default: nothing in the game
// turns it on yet), the story level loses the night event's trigger volumes
// and character as soon as any object carrying this component is created;
// the teddy starts the night event only while it is on.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class Krothable : public Component {
 public:
  static inline bool krothabke = false;

  void onCreate() override;
  // In the story level with the switch off: "not krothk", and the night
  // event's "FTrig", "FTrig2" and "brom" are removed.
  void ConfigUn();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

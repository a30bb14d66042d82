#pragma once
// A caption the scene asks for: `Cue` shows the caption `key` on the
// screen's caption line (`UI.Caption`) `delay` seconds of game time later.
// A trigger volume sends "Cue" to its object, so a level makes a character
// speak where the player goes; several cues on one object speak in turn.
#include <string>

#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class CaptionCue : public Component {
 public:
  std::string key;
  float delay = 0.0f;

  Seq Cue();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

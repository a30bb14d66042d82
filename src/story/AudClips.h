#pragma once
// The sound bank: the shared clips, made once at boot from the template
// "AUDCLIPS" and kept across every later scene. A second bank placed in a
// scene under the exact name "AUDCLIPS" removes itself. Holds the clips the
// player, the openables and the level script play; the level's own clips
// join it with the story work.
#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class AudClips : public Component {
 public:
  AudioClipRef open;   // drawer and door opening
  AudioClipRef close;  // drawer and door closing
  AudioClipRef ahhh;   // the player's scream

  void onCreate() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

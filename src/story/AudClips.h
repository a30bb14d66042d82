#pragma once
// The sound bank: the shared clips, made once at boot from the template
// "AUDCLIPS" and kept across every later scene. A second bank placed in a
// scene under the exact name "AUDCLIPS" removes itself. Readers find it by
// type and take its clips directly.
#include <vector>

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class AudClips : public Component {
 public:
  // Entry 4 (the fifth) is the old woman's laugh of the level's laugh and
  // its two lose endings; the list holds at least five clips.
  std::vector<AudioClipRef> Dclips;
  AudioClipRef where, whereOrig;  // held in the bank
  AudioClipRef doorOpen2;         // the door of the lose endings
  AudioClipRef open;              // drawer and door opening
  AudioClipRef close;             // drawer and door closing
  AudioClipRef creep;             // the long lose ending
  AudioClipRef theme;             // the background music from nightfall on
  AudioClipRef ahhh;              // the player's scream
  AudioClipRef tavikSong, cantBelieve, ohHi, dasme, violin;  // held in the bank

  static constexpr size_t kLaugh = 4;

  void onCreate() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

#pragma once
// Told of every sound a source starts (its main sound or a one-shot), after
// the start is traced: the source, the clip and the voice's settings as it
// began (its volume after any cap, its place for a spatial source). The
// audio system holds one watcher; the game's sound captions are one.
#include "platform/audio/AudioBackend.h"

namespace zirna {

class AudioSource;

class SoundWatcher {
 public:
  virtual ~SoundWatcher() = default;
  virtual void soundStarted(const AudioSource& source, const AudioClip& clip, const VoiceParams& params) = 0;
};

}  // namespace zirna

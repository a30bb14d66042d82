#pragma once
// What actually makes (or pretends to make) the sound: a fixed set of voices,
// each playing one clip, and a listener. The audio system drives it; sources
// never talk to it directly.
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/MathUtil.h"

namespace zirna {

enum class AudioBackendKind {
  OpenAL,     // the sound device (falls back to Recording when none opens)
  Recording,  // no device: voices follow the clip length in game time
};

// One playing sound; a stale id (its voice reused or ended) reads as stopped.
struct VoiceId {
  uint32_t index = 0;
  uint32_t gen = 0;  // 0: none
  bool valid() const { return gen != 0; }
};

struct VoiceParams {
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate
  bool loop = false;
  bool spatial = false;  // placed at `position`, else heard the same everywhere
  Vec3 position{0.0f};
  float minDistance = 1.0f;  // full volume up to here
  float maxDistance = 500.0f;

  bool operator==(const VoiceParams&) const = default;
};

// How loud a spatial voice is at `distance` from the listener, before its
// volume: OpenAL's clamped inverse distance with a rolloff of 1, so full
// volume up to minDistance, halved at twice it, and no quieter than at
// maxDistance. Both backends place voices by this rule.
inline float distanceGain(float distance, float minDistance, float maxDistance) {
  const float ref = minDistance > 0.01f ? minDistance : 0.01f;
  const float far = maxDistance > ref ? maxDistance : ref;
  const float d = distance < ref ? ref : (distance > far ? far : distance);
  return ref / d;
}

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual AudioBackendKind kind() const = 0;
  // Starts `clip` from its beginning on a free voice (when all are busy, the
  // longest-playing one-shot, else the longest-playing loop); none for an
  // empty clip.
  virtual VoiceId start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) = 0;
  virtual void stop(VoiceId v) = 0;
  virtual bool playing(VoiceId v) const = 0;
  // Seconds into the clip.
  virtual float position(VoiceId v) const = 0;
  virtual void seek(VoiceId v, float seconds) = 0;
  virtual void setParams(VoiceId v, const VoiceParams& p) = 0;
  virtual void setListener(const Vec3& position, const Quat& rotation) = 0;
};

}  // namespace zirna

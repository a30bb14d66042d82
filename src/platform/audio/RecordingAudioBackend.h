#pragma once
// The backend without a sound device (headless runs, tests, machines where
// no device opens): nothing is heard, but every voice plays out its clip in
// game time, scaled by its pitch, so "is it still playing" and the playback
// position read as they would with sound. Time scale 0 holds every voice.
#include <array>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Time.h"

namespace zirna {

class RecordingAudioBackend : public AudioBackend {
 public:
  static constexpr size_t kVoices = 64;

  explicit RecordingAudioBackend(const Time& clock) : clock_(clock) {}

  AudioBackendKind kind() const override { return AudioBackendKind::Recording; }
  VoiceId start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) override;
  void stop(VoiceId v) override;
  bool playing(VoiceId v) const override;
  float position(VoiceId v) const override;
  void seek(VoiceId v, float seconds) override;
  void setParams(VoiceId v, const VoiceParams& p) override;
  void setListener(const Vec3& position, const Quat& rotation) override;

  // What the listener was last set to, and the voices playing now (for tests).
  const Vec3& listenerPosition() const { return listenerPos_; }
  const Quat& listenerRotation() const { return listenerRot_; }
  // The settings of the newest voice playing `clip`; nullptr if none plays it.
  const VoiceParams* playingParams(const AudioClip& clip) const;
  size_t playingCount() const;

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    double length = 0.0;  // seconds at pitch 1
    double played = 0.0;  // clip seconds played up to `at`
    double at = 0.0;      // game time of `played`
    uint64_t serial = 0;
    uint32_t gen = 0;
    bool active = false;
  };
  const Voice* find(VoiceId v) const;
  Voice* find(VoiceId v) { return const_cast<Voice*>(static_cast<const RecordingAudioBackend*>(this)->find(v)); }
  double now() const { return clock_.timeD(); }
  // Clip seconds played by now (not wrapped for loops).
  double playedNow(const Voice& v) const;
  bool live(const Voice& v) const;

  const Time& clock_;
  std::array<Voice, kVoices> voices_{};
  uint64_t serial_ = 0;
  Vec3 listenerPos_{0.0f};
  Quat listenerRot_{1, 0, 0, 0};
};

}  // namespace zirna

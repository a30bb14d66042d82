#pragma once
// The backend without a sound device (headless runs, tests, machines where
// no device opens): nothing is heard, but every voice plays out its clip in
// game time, scaled by its pitch, so "is it still playing" and the playback
// position read as they would with sound. Time scale 0 holds every voice.
// It also works out what the listener would hear of each voice (the gain
// after distance and the side it comes from) and keeps the latest starts,
// so tests can check placement without a sound card.
#include <array>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Time.h"

namespace zirna {

class RecordingAudioBackend : public AudioBackend {
 public:
  static constexpr size_t kVoices = 64;
  static constexpr size_t kStartLog = 64;

  // What the listener hears of a voice.
  struct Heard {
    float gain = 0.0f;  // volume times the distance gain (1 for 2D voices)
    float pan = 0.0f;   // -1 fully left .. +1 fully right (0 ahead, behind or 2D)
  };
  // One start of a clip on a voice, as it began.
  struct Start {
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    Heard heard;
    double at = 0.0;  // game time
  };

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
  // `p` as heard from where the listener is now.
  Heard heard(const VoiceParams& p) const;
  // Starts so far, and one of the latest kStartLog by number (0 the first
  // ever); nullptr for one no longer kept or not yet made.
  uint64_t startCount() const { return serial_; }
  const Start* start(uint64_t n) const;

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
  // When every voice is busy: the oldest one-shot, else the oldest loop.
  size_t oldestToSteal() const;

  const Time& clock_;
  std::array<Voice, kVoices> voices_{};
  uint64_t serial_ = 0;
  std::array<Start, kStartLog> starts_{};
  Vec3 listenerPos_{0.0f};
  Quat listenerRot_{1, 0, 0, 0};
};

}  // namespace zirna

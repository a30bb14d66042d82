#pragma once
// The world's sound: the clip cache, the backend (the OpenAL device, or the
// recording backend headless and when no device opens) and the sources and
// listener it keeps placed each frame. Every play, one-shot and stop is a
// trace event "audio" {op, source, clip, volume, pitch}, whichever backend
// is active; the volume is the one heard, after the player's volumes. The OpenAL backend makes its context the current one: one such
// world per process.
//
// Clips can be given a loudest volume (the startling ones, for players who
// ask for a gentler game): a source starting one plays it no louder, and
// the trace shows the capped volume. One watcher may be told of every start.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClipCache.h"
#include "platform/audio/AudioClipRef.h"
#include "platform/core/System.h"

namespace zirna {

class World;
class AudioSource;
class AudioListener;
class SoundWatcher;

class AudioSystem : public System {
 public:
  // `device` names the OpenAL device to open (the default one when empty).
  AudioSystem(World& world, AudioBackendKind kind, const std::string& device = {});
  ~AudioSystem() override;

  // The backend in use: Recording when an OpenAL device was asked for and none opened.
  AudioBackendKind backendKind() const { return backend_->kind(); }
  AudioBackend& backend() { return *backend_; }
  AudioClipCache& clips() { return clips_; }
  // A clip under the sound folder by name, read once; none and one error line if it cannot be read.
  AudioClipRef clip(const std::string& name);

  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

  void update(float dt) override;

  // Sounds of the clip named `clip` play at most at `maxVolume` (0..1); 1
  // lifts the cap. Up to kMaxCaps clips; one error line past that.
  static constexpr size_t kMaxCaps = 8;
  void capVolume(const std::string& clip, float maxVolume);
  // The loudest volume for `clip` (1 when it has no cap).
  float volumeCap(const AudioClip* clip) const;
  // Told of every start from now on; null stops telling. The watcher must
  // outlive its registration.
  void setWatcher(SoundWatcher* w) { watcher_ = w; }
  SoundWatcher* watcher() const { return watcher_; }
  // The player's volumes, 0..1 each: every sound is played at its own volume
  // times the master volume times its kind's (music or effects). A change
  // reaches the sounds already playing in this frame's update. 1 for all
  // three plays every sound at its own volume.
  void setVolumes(float master, float music, float effects);
  // What a source of this kind is scaled by: master times music or effects.
  float gain(bool music) const { return music ? musicGain_ : effectsGain_; }
  // Moves on with each change of the volumes.
  uint32_t gainChange() const { return gainChange_; }

  // --- used by AudioSource and AudioListener -------------------------------
  void attach(AudioSource& s);
  void detach(AudioSource& s);
  void addListener(AudioListener& l);
  void removeListener(AudioListener& l);
  void trace(const char* op, const AudioSource& s, const AudioClip* clip, float volume, float pitch);
  void started(const AudioSource& s, const AudioClip* clip, const VoiceParams& p);

 private:
  World& world_;
  AudioClipCache clips_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  struct Cap {
    std::string clip;
    float maxVolume = 1.0f;
  };
  std::array<Cap, kMaxCaps> caps_{};
  size_t capCount_ = 0;
  SoundWatcher* watcher_ = nullptr;
  const AudioListener* placed_ = nullptr;
  uint32_t listenerChange_ = ~0u;
  float musicGain_ = 1.0f;
  float effectsGain_ = 1.0f;
  uint32_t gainChange_ = 0;
};

}  // namespace zirna

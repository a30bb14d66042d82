#pragma once
// A sound emitter on a scene object: a clip with volume, pitch and looping,
// played from the object's position (spatial) or the same everywhere (2D).
// It plays one main sound (play, stop, the playback time) and one-shots over
// it (up to kMaxOneShots at once; the oldest gives way). Volume, pitch and
// the rest, set by code while a sound plays, reach it in the frame's audio
// update. Disabling the source or deactivating its object silences it.
// `caption` names what a listener who cannot hear it should be told (the
// game's sound captions read it); empty leaves that to the clip.
#include <array>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"

namespace zirna {

class AudioSystem;
class ClassRegistry;

class AudioSource : public Component {
 public:
  static constexpr size_t kMaxOneShots = 8;

  AudioClipRef clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;  // play `clip` whenever the source is enabled
  bool spatial = false;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  std::string caption;  // the sound caption of every sound it starts; "" for its clip's own
  // Music (the player's music volume) rather than an effect (effects volume).
  bool music = false;

  // Starts `clip` from its beginning, replacing the main sound (not the one-shots).
  void play();
  // Plays `c` once at volume * volumeScale, over whatever is playing.
  void playOneShot(const AudioClipRef& c, float volumeScale = 1.0f);
  // Stops the main sound and every one-shot.
  void stop();
  // The main sound or a one-shot is playing.
  bool isPlaying() const;
  // Seconds into the main sound.
  float time() const;
  void setTime(float seconds);

  void onEnable() override;
  void onDisable() override;

  static void registerClass(ClassRegistry& r);

 private:
  friend class AudioSystem;
  struct Shot {
    VoiceId voice;
    float scale = 1.0f;
    float cap = 1.0f;  // the clip's loudest volume
    uint32_t serial = 0;
  };
  AudioSystem* system() const;
  VoiceParams paramsFor(float scale, float cap) const;
  // Called by the system every frame while the source is attached.
  void sync(AudioBackend& backend);
  void silence(AudioBackend& backend);

  mutable AudioSystem* system_ = nullptr;
  VoiceId main_;
  std::array<Shot, kMaxOneShots> shots_{};
  float mainCap_ = 1.0f;         // the main clip's loudest volume
  // The volume heard: own volume (at most `cap`) times the player's volume for its kind.
  float heardVolume(float scale, float cap) const;
  VoiceParams synced_;           // what the voices were last given (scale 1, no cap, before the player's volume)
  uint32_t gainChange_ = 0;      // the system's volume change last synced
  uint32_t poseChange_ = ~0u;    // transform change count last synced
  int32_t attachIndex_ = -1;     // place in the system's list
  uint32_t shotSerial_ = 0;
};

}  // namespace zirna

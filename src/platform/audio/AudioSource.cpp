/*
 * Turns a source's fields into backend voices and keeps those voices up to date. Starting a sound
 * checks that the source is active, looks up the clip's cap, traces, starts the voice, attaches
 * the source to the audio system and reports the start. From then on the system calls sync each
 * frame, which compares the fields with the values last sent and passes changes on. Stopping
 * silences the voices but leaves the source attached; disabling also detaches it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace zirna {

namespace {
// A cap of 1 is none: the volume stays as set.
float capped(float volume, float cap) { return cap < 1.0f ? std::min(volume, cap) : volume; }
}  // namespace

AudioSystem* AudioSource::system() const {
  // A found system is kept; while there is none, each call looks again.
  if (!system_) system_ = world().system<AudioSystem>();
  return system_;
}

float AudioSource::heardVolume(float scale, float cap) const {
  const AudioSystem* sys = system();
  // The cap applies before the player's gain, so turning the volume down also quiets capped clips:
  // volume 0.8, cap 0.5 and gain 0.5 give 0.25, not 0.4.
  return capped(volume * scale, cap) * (sys ? sys->gain(music) : 1.0f);
}

VoiceParams AudioSource::paramsFor(float scale, float cap) const {
  VoiceParams p;
  p.volume = heardVolume(scale, cap);
  p.pitch = pitch;
  p.loop = loop;
  p.spatial = spatial;
  p.position = spatial ? transform().position() : Vec3(0.0f);
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  return p;
}

void AudioSource::play() {
  AudioSystem* sys = system();
  if (!sys) return;
  if (!isActiveAndEnabled()) {
    world().log("audio: \"" + world().pathOf(&gameObject()) + "\" is disabled or inactive; its sound does not play");
    return;
  }
  // Kept for sync, which must hold later volume changes under the same cap.
  mainCap_ = sys->volumeCap(clip.get());
  sys->trace("play", *this, clip.get(), heardVolume(1.0f, mainCap_), pitch);
  AudioBackend& b = sys->backend();
  b.stop(main_);
  // Records the present state as already sent, so the next sync has nothing to do unless something
  // changes. The volume is the plain field, because sync compares it with the field.
  synced_ = paramsFor(1.0f, 1.0f);
  synced_.volume = volume;
  gainChange_ = sys->gainChange();
  poseChange_ = transform().changeCount();
  const VoiceParams p = paramsFor(1.0f, mainCap_);
  main_ = b.start(clip.shared(), p);
  sys->attach(*this);
  sys->started(*this, clip.get(), p);
}

void AudioSource::playOneShot(const AudioClipRef& c, float volumeScale) {
  AudioSystem* sys = system();
  if (!sys) return;
  if (!isActiveAndEnabled()) {
    world().log("audio: \"" + world().pathOf(&gameObject()) + "\" is disabled or inactive; its sound does not play");
    return;
  }
  const float cap = sys->volumeCap(c.get());
  sys->trace("oneshot", *this, c.get(), heardVolume(volumeScale, cap), pitch);
  AudioBackend& b = sys->backend();
  // A free slot, else the one started first.
  size_t slot = 0;
  bool found = false;
  for (size_t i = 0; i < shots_.size() && !found; ++i) {
    if (!b.playing(shots_[i].voice)) {
      slot = i;
      found = true;
    }
  }
  // With all slots busy, the lowest serial marks the oldest shot. If slots 0 to 7 hold serials 1
  // to 8, the next shot takes slot 0 with serial 9, and the one after that takes slot 1.
  if (!found) {
    for (size_t i = 1; i < shots_.size(); ++i)
      if (shots_[i].serial < shots_[slot].serial) slot = i;
    b.stop(shots_[slot].voice);
  }
  VoiceParams p = paramsFor(volumeScale, cap);
  // A one-shot must end by itself to free its slot, whatever the source's loop setting.
  p.loop = false;
  shots_[slot] = Shot{b.start(c.shared(), p), volumeScale, cap, ++shotSerial_};
  sys->attach(*this);
  sys->started(*this, c.get(), p);
}

void AudioSource::stop() {
  AudioSystem* sys = system();
  if (!sys) return;
  sys->trace("stop", *this, clip.get(), heardVolume(1.0f, 1.0f), pitch);
  silence(sys->backend());
}

// Resets the handles as well as stopping the voices, so later calls do not act on voices already
// given up.
void AudioSource::silence(AudioBackend& b) {
  b.stop(main_);
  main_ = VoiceId{};
  for (Shot& s : shots_) {
    b.stop(s.voice);
    s = Shot{};
  }
}

bool AudioSource::isPlaying() const {
  AudioSystem* sys = system();
  if (!sys) return false;
  AudioBackend& b = sys->backend();
  if (b.playing(main_)) return true;
  for (const Shot& s : shots_)
    if (b.playing(s.voice)) return true;
  return false;
}

float AudioSource::time() const {
  AudioSystem* sys = system();
  return sys ? sys->backend().position(main_) : 0.0f;
}

void AudioSource::setTime(float seconds) {
  if (AudioSystem* sys = system()) sys->backend().seek(main_, seconds);
}

void AudioSource::sync(AudioBackend& b) {
  const uint32_t change = transform().changeCount();
  // Movement matters to spatial sounds alone; a 2D source can move without new parameters being
  // sent.
  const bool moved = spatial && change != poseChange_;
  const uint32_t gains = system_ ? system_->gainChange() : gainChange_;
  if (!moved && gains == gainChange_ && volume == synced_.volume && pitch == synced_.pitch && loop == synced_.loop &&
      spatial == synced_.spatial && minDistance == synced_.minDistance && maxDistance == synced_.maxDistance)
    return;
  // Keeps the volume before cap and gain. Storing the heard volume, say 0.4 for a field of 0.8 at
  // gain 0.5, would look like a change every frame.
  synced_ = paramsFor(1.0f, 1.0f);
  synced_.volume = volume;
  poseChange_ = change;
  gainChange_ = gains;
  VoiceParams m = synced_;
  m.volume = heardVolume(1.0f, mainCap_);
  b.setParams(main_, m);
  for (const Shot& s : shots_) {
    if (!s.voice.valid()) continue;
    VoiceParams p = synced_;
    // Each shot keeps the scale and cap it started with, so a new source volume changes it in
    // proportion and still stays under its own cap.
    p.volume = heardVolume(s.scale, s.cap);
    p.loop = false;
    b.setParams(s.voice, p);
  }
}

void AudioSource::onEnable() {
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
  AudioSystem* sys = system();
  if (!sys) return;
  // Detaching matters because the system holds a plain pointer to the source and would go on
  // syncing it.
  silence(sys->backend());
  sys->detach(*this);
}

void AudioSource::registerClass(ClassRegistry& r) {
  r.add<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("spatial", &AudioSource::spatial)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .field("caption", &AudioSource::caption)
      .field("music", &AudioSource::music)
      .op<&AudioSource::play>("Play")
      .op<&AudioSource::stop>("Stop");
}

}  // namespace zirna

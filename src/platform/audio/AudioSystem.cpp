/*
 * Owns the backend and the clip cache, and drives the frame's sound work. Sources and listeners
 * enter themselves in lists of plain pointers and must leave them when disabled. Each update
 * places the listener if it changed, then lets every attached source push its own changes. Volume
 * settings become two gains and a change counter; sources read the gains when computing a volume
 * and watch the counter to notice a new one.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/SoundWatcher.h"
#include "platform/core/World.h"
#include "platform/scene/AssetLibrary.h"

namespace zirna {

namespace {
// A clip's file name against a name given with or without its extension.
bool sameClip(const std::string& file, const std::string& name) {
  // The character after the shared start must be a dot: "step1" matches "step1.ogg" but not
  // "step10.ogg".
  if (file == name) return true;
  return file.size() > name.size() && file.compare(0, name.size(), name) == 0 && file[name.size()] == '.';
}
}  // namespace

AudioSystem::AudioSystem(World& world, AudioBackendKind kind, const std::string& device)
    : world_(world), clips_(world.assets().root() + "/sounds") {
  if (kind == AudioBackendKind::OpenAL) {
    std::string err;
    backend_ = OpenALAudioBackend::open(device, err);
    if (!backend_) world_.log("sound off: " + err + " (sounds are recorded, not heard)");
  }
  // Also reached when the device failed to open, so the backend is never null after construction
  // and other methods use it unchecked.
  if (!backend_) backend_ = std::make_unique<RecordingAudioBackend>(world_.time());
  sources_.reserve(256);
  listeners_.reserve(4);
}

// The world drops its objects (without lifecycle calls) before its systems,
// so no source or listener is left to reach back into this one.
AudioSystem::~AudioSystem() = default;

AudioClipRef AudioSystem::clip(const std::string& name) {
  std::string err;
  auto c = clips_.get(name, err);
  if (!c) world_.logError(err);
  return AudioClipRef(std::move(c));
}

// A source is listed once however many sounds it starts; an index of -1 means it is not listed.
void AudioSystem::attach(AudioSource& s) {
  if (s.attachIndex_ >= 0) return;
  s.attachIndex_ = static_cast<int32_t>(sources_.size());
  sources_.push_back(&s);
}

void AudioSystem::detach(AudioSource& s) {
  if (s.attachIndex_ < 0) return;
  size_t i = static_cast<size_t>(s.attachIndex_);
  // Fills the gap with the last source, which avoids shifting the rest but changes their order:
  // removing A from A, B, C leaves C, B. The moved source's index is updated first and the removed
  // one's last, which also works when both are the same source.
  sources_[i] = sources_.back();
  sources_[i]->attachIndex_ = static_cast<int32_t>(i);
  sources_.pop_back();
  s.attachIndex_ = -1;
}

void AudioSystem::addListener(AudioListener& l) {
  // Removing first keeps a listener from being listed twice and puts it at the end, where the
  // active one is taken from.
  removeListener(l);
  listeners_.push_back(&l);
  if (listeners_.size() > 1) {
    world_.log("audio: " + std::to_string(listeners_.size()) + " audio listeners are enabled; the sound is heard at \"" +
               world_.pathOf(&l.gameObject()) + "\"");
  }
}

void AudioSystem::removeListener(AudioListener& l) {
  auto it = std::find(listeners_.begin(), listeners_.end(), &l);
  if (it != listeners_.end()) listeners_.erase(it);
  // Forgetting the placed listener makes the next update send its position again if it returns,
  // even if it has not moved.
  if (placed_ == &l) placed_ = nullptr;
}

void AudioSystem::trace(const char* op, const AudioSource& s, const AudioClip* clip, float volume, float pitch) {
  TraceSink* t = world_.trace();
  // Leaves before the object path is built, so untraced runs skip that cost.
  if (!t) return;
  t->event("audio", {{"op", op},
                     {"source", world_.pathOf(&s.gameObject())},
                     {"clip", clip ? clip->name() : std::string()},
                     {"volume", volume},
                     {"pitch", pitch}});
}

void AudioSystem::capVolume(const std::string& clip, float maxVolume) {
  const float v = std::clamp(maxVolume, 0.0f, 1.0f);
  // An existing entry is overwritten, so changing a cap works even when the table is full. Lifting
  // a cap with 1 keeps its entry.
  for (size_t i = 0; i < capCount_; ++i) {
    if (caps_[i].clip == clip) {
      caps_[i].maxVolume = v;
      return;
    }
  }
  if (capCount_ == caps_.size()) {
    world_.logError("audio: no room for a volume cap on \"" + clip + "\" (" + std::to_string(kMaxCaps) +
                    " clips are capped already)");
    return;
  }
  caps_[capCount_++] = Cap{clip, v};
}

float AudioSystem::volumeCap(const AudioClip* clip) const {
  if (!clip) return 1.0f;
  // The first matching entry decides.
  for (size_t i = 0; i < capCount_; ++i)
    if (sameClip(clip->name(), caps_[i].clip)) return caps_[i].maxVolume;
  return 1.0f;
}

void AudioSystem::started(const AudioSource& s, const AudioClip* clip, const VoiceParams& p) {
  if (watcher_ && clip) watcher_->soundStarted(s, *clip, p);
}

void AudioSystem::setVolumes(float master, float music, float effects) {
  // A value that is not finite counts as full volume. Master 0.5, music 0.4 and effects 1 give
  // gains of 0.2 and 0.5.
  const auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; };
  const float m = unit(master) * unit(music);
  const float e = unit(master) * unit(effects);
  // Unchanged gains leave the counter alone, which spares the sources a needless resend.
  if (m == musicGain_ && e == effectsGain_) return;
  musicGain_ = m;
  effectsGain_ = e;
  ++gainChange_;
}

void AudioSystem::update(float /*dt*/) {
  if (AudioListener* l = listener()) {
    const Transform& t = l->transform();
    if (l != placed_ || t.changeCount() != listenerChange_) {
      // Position and rotation are worked out once per move, not per frame.
      backend_->setListener(t.position(), t.rotation());
      placed_ = l;
      listenerChange_ = t.changeCount();
    }
  }
  // Sources compare their own fields, so an unchanged one costs a few comparisons and no backend
  // call.
  for (AudioSource* s : sources_) s->sync(*backend_);
}

}  // namespace zirna

/*
 * Simulates voices by arithmetic on the game clock. A voice stores the clip seconds played up to a
 * given moment, and later progress is worked out on demand, so no per-frame update is needed. A
 * change of pitch or position must therefore store the progress and its time together, as seek()
 * and setParams() do. A voice that runs out stays marked active; live() decides whether it still
 * plays.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace zirna {

namespace {
// A negative pitch counts as 0, so the voice stands still instead of running backwards.
double rate(const VoiceParams& p) { return std::max(0.0, static_cast<double>(p.pitch)); }
}  // namespace

const RecordingAudioBackend::Voice* RecordingAudioBackend::find(VoiceId v) const {
  if (!v.valid() || v.index >= kVoices) return nullptr;
  const Voice& voice = voices_[v.index];
  return voice.gen == v.gen && voice.active ? &voice : nullptr;
}

double RecordingAudioBackend::playedNow(const Voice& v) const {
  // With 1.0 played at time 10 and pitch 2, the result at time 10.5 is 1.0 + 0.5 * 2 = 2.0.
  return v.played + std::max(0.0, now() - v.at) * rate(v.params);
}

bool RecordingAudioBackend::live(const Voice& v) const {
  return v.active && (v.params.loop || playedNow(v) < v.length);
}

VoiceId RecordingAudioBackend::start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) {
  if (!clip || clip->frames() == 0) return {};
  size_t pick = 0;
  bool found = false;
  for (size_t i = 0; i < kVoices && !found; ++i) {
    if (!live(voices_[i])) {
      pick = i;
      found = true;
    }
  }
  if (!found) pick = oldestToSteal();
  Voice& v = voices_[pick];
  v.clip = clip;
  v.params = p;
  v.length = static_cast<double>(clip->frames()) / clip->sampleRate();
  v.played = 0.0;
  v.at = now();
  v.serial = ++serial_;
  v.gen = v.gen + 1 == 0 ? 1 : v.gen + 1;
  v.active = true;
  // Serials begin at 1, so start number n lands in slot n % kStartLog, and the 65th start
  // overwrites the first.
  starts_[(v.serial - 1) % kStartLog] = Start{clip, p, heard(p), v.at};
  return VoiceId{static_cast<uint32_t>(pick), v.gen};
}

size_t RecordingAudioBackend::oldestToSteal() const {
  // Loops (ambiences, a breath) hold their voice while a one-shot can give way.
  size_t pick = kVoices;
  for (size_t i = 0; i < kVoices; ++i)
    if (!voices_[i].params.loop && (pick == kVoices || voices_[i].serial < voices_[pick].serial)) pick = i;
  if (pick != kVoices) return pick;
  pick = 0;
  for (size_t i = 1; i < kVoices; ++i)
    if (voices_[i].serial < voices_[pick].serial) pick = i;
  return pick;
}

void RecordingAudioBackend::stop(VoiceId id) {
  if (Voice* v = find(id)) {
    v->active = false;
    // Releases the clip at once; a voice that merely runs out holds it until its slot is started
    // again.
    v->clip.reset();
  }
}

bool RecordingAudioBackend::playing(VoiceId id) const {
  const Voice* v = find(id);
  return v && live(*v);
}

float RecordingAudioBackend::position(VoiceId id) const {
  const Voice* v = find(id);
  if (!v || !live(*v)) return 0.0f;
  double t = playedNow(*v);
  if (v->params.loop) t = std::fmod(t, v->length);
  return static_cast<float>(std::min(t, v->length));
}

void RecordingAudioBackend::seek(VoiceId id, float seconds) {
  Voice* v = find(id);
  if (!v || !live(*v)) return;
  v->played = std::clamp(static_cast<double>(seconds), 0.0, v->length);
  v->at = now();
}

void RecordingAudioBackend::setParams(VoiceId id, const VoiceParams& p) {
  Voice* v = find(id);
  if (!v || !live(*v)) return;
  // What played so far played at the old pitch.
  v->played = playedNow(*v);
  // Without the wrap, a loop of 2 seconds that has played 5 would count as finished as soon as `p`
  // turns looping off; wrapped, it goes on from 1.
  if (v->params.loop) v->played = std::fmod(v->played, v->length);
  v->at = now();
  v->params = p;
}

void RecordingAudioBackend::setListener(const Vec3& position, const Quat& rotation) {
  listenerPos_ = position;
  listenerRot_ = rotation;
}

const VoiceParams* RecordingAudioBackend::playingParams(const AudioClip& clip) const {
  const Voice* best = nullptr;
  for (const Voice& v : voices_)
    if (v.clip.get() == &clip && live(v) && (!best || v.serial > best->serial)) best = &v;
  return best ? &best->params : nullptr;
}

RecordingAudioBackend::Heard RecordingAudioBackend::heard(const VoiceParams& p) const {
  Heard h;
  h.gain = std::clamp(p.volume, 0.0f, 1.0f);
  if (!p.spatial) return h;
  // Into the listener's frame: +X right, +Z ahead.
  const Vec3 local = glm::inverse(listenerRot_) * (p.position - listenerPos_);
  const float d = glm::length(local);
  h.gain *= distanceGain(d, p.minDistance, p.maxDistance);
  // An offset of (3, 0, 4) is 5 away and pans to 0.6. At the listener's own position there is no
  // direction, so the sound is centred.
  h.pan = d > 1e-6f ? std::clamp(local.x / d, -1.0f, 1.0f) : 0.0f;
  return h;
}

const RecordingAudioBackend::Start* RecordingAudioBackend::start(uint64_t n) const {
  // After 100 starts, numbers 36 to 99 can still be read.
  if (n >= serial_ || serial_ - n > kStartLog) return nullptr;
  return &starts_[n % kStartLog];
}

size_t RecordingAudioBackend::playingCount() const {
  size_t n = 0;
  for (const Voice& v : voices_) n += live(v) ? 1 : 0;
  return n;
}

}  // namespace zirna

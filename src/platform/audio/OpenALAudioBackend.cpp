/*
 * Plays clips through OpenAL on a pool of sources made once in open(). start() finds or makes the
 * clip's buffer, picks a source, applies the settings and returns an id built from the slot's
 * index and generation. The other calls on a voice go through find(), which turns away an id whose
 * slot has since been reused. Buffers are kept until the destructor, so a clip that has been
 * played stays in memory.
 */
#include "platform/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace zirna {

namespace {
Vec3 toAl(const Vec3& v) { return Vec3(v.x, v.y, -v.z); }

// The sound library, and the system's sound layer under it, write a line to
// the error stream for every device they try and fail to open; the game
// says what came of it in one line of its own. The stream is pointed at
// nothing while the device is opened (start-up, on the main thread).
class QuietErrorStream {
 public:
  QuietErrorStream() {
    // Text already buffered is written out first, or it would end up in /dev/null. The descriptor
    // is redirected rather than the FILE, which also catches code that writes to it directly.
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without a saved copy the stream could not be put back, so it is then left as it is.
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietErrorStream() {
    // Anything buffered while quiet must leave before the real stream returns, or it would show up
    // there.
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietErrorStream(const QuietErrorStream&) = delete;
  QuietErrorStream& operator=(const QuietErrorStream&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::open(const std::string& device, std::string& err) {
  std::unique_ptr<OpenALAudioBackend> b(new OpenALAudioBackend());
  {
    QuietErrorStream quiet;
    b->device_ = alcOpenDevice(device.empty() ? nullptr : device.c_str());
    if (b->device_) b->context_ = alcCreateContext(b->device_, nullptr);
  }
  if (!b->device_) {
    err = device.empty() ? "no audio device could be opened" : "audio device \"" + device + "\" could not be opened";
    return nullptr;
  }
  if (!b->context_ || alcMakeContextCurrent(b->context_) != ALC_TRUE) {
    err = "the audio device opened but no audio context could be made on it";
    return nullptr;  // the destructor closes the device
  }
  if (const ALCchar* n = alcGetString(b->device_, ALC_DEVICE_SPECIFIER)) b->deviceName_ = n;
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Clears any earlier error, so the check in the loop reports on alGenSources alone.
  alGetError();
  for (size_t i = 0; i < kVoices; ++i) {
    ALuint s = 0;
    alGenSources(1, &s);
    // A device may grant fewer than kVoices sources; the pool is then as large as what it gave.
    if (alGetError() != AL_NO_ERROR) break;
    b->voices_.push_back(Voice{s, 0, 0});
  }
  if (b->voices_.empty()) {
    err = "the audio device gives no sources to play on";
    return nullptr;
  }
  return b;
}

OpenALAudioBackend::~OpenALAudioBackend() {
  if (context_) {
    alcMakeContextCurrent(context_);
    for (Voice& v : voices_) {
      alSourceStop(v.source);
      // OpenAL refuses to delete a buffer still attached to a source, so sources are detached and
      // deleted before the buffers.
      alSourcei(v.source, AL_BUFFER, 0);
      alDeleteSources(1, &v.source);
    }
    for (auto& [clip, buf] : buffers_) alDeleteBuffers(1, &buf.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

const OpenALAudioBackend::Voice* OpenALAudioBackend::find(VoiceId v) const {
  if (!v.valid() || v.index >= voices_.size()) return nullptr;
  const Voice& voice = voices_[v.index];
  // A voice that has finished still matches, since only start() changes the generation.
  return voice.gen == v.gen ? &voice : nullptr;
}

unsigned OpenALAudioBackend::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second.id;
  ALuint id = 0;
  alGetError();
  alGenBuffers(1, &id);
  const auto& s = clip->samples();
  alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
               static_cast<ALsizei>(s.size() * sizeof(int16_t)), clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    id = 0;
  }
  // A failed upload is stored as id 0 too, so later starts of the clip give no voice without
  // trying again.
  buffers_.emplace(clip.get(), Buffer{id, clip});
  return id;
}

void OpenALAudioBackend::apply(unsigned source, const VoiceParams& p) {
  alSourcef(source, AL_GAIN, std::clamp(p.volume, 0.0f, 1.0f));
  alSourcef(source, AL_PITCH, std::max(p.pitch, 0.01f));
  alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  if (p.spatial) {
    Vec3 pos = toAl(p.position);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(source, AL_POSITION, pos.x, pos.y, pos.z);
    // The clamps of distanceGain, so both backends agree.
    const float ref = std::max(p.minDistance, 0.01f);
    // A maximum below the reference distance is raised to it: minDistance 2 with maxDistance 1
    // sets both to 2.
    alSourcef(source, AL_REFERENCE_DISTANCE, ref);
    alSourcef(source, AL_MAX_DISTANCE, std::max(p.maxDistance, ref));
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    // Sources are reused, so a 2D sound must undo what a spatial one set: it sits on the listener
    // and has no falloff.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  }
}

VoiceId OpenALAudioBackend::start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) {
  if (!clip || clip->frames() == 0) return {};
  unsigned buffer = bufferFor(clip);
  if (!buffer) return {};
  // An index equal to the pool's size means that no voice has been picked yet.
  size_t pick = voices_.size();
  for (size_t i = 0; i < voices_.size(); ++i) {
    ALint state = AL_STOPPED;
    alGetSourcei(voices_[i].source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) {
      pick = i;
      break;
    }
  }
  if (pick == voices_.size()) {
    // Loops (ambiences, a breath) hold their voice while a one-shot can give way.
    for (size_t i = 0; i < voices_.size(); ++i)
      if (!voices_[i].loop && (pick == voices_.size() || voices_[i].serial < voices_[pick].serial)) pick = i;
  }
  // Only loops are left, so the one with the lowest serial, the oldest, gives way.
  if (pick == voices_.size()) {
    pick = 0;
    for (size_t i = 1; i < voices_.size(); ++i)
      if (voices_[i].serial < voices_[pick].serial) pick = i;
  }
  Voice& v = voices_[pick];
  // OpenAL does not let the buffer of a playing or paused source be changed, so a stolen one is
  // stopped first.
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  apply(v.source, p);
  v.loop = p.loop;
  alSourcePlay(v.source);
  v.serial = ++serial_;
  // The new generation voids ids given out earlier for this slot. When the counter wraps it goes
  // to 1, so a started voice never carries generation 0.
  v.gen = v.gen + 1 == 0 ? 1 : v.gen + 1;
  return VoiceId{static_cast<uint32_t>(pick), v.gen};
}

void OpenALAudioBackend::stop(VoiceId id) {
  if (const Voice* v = find(id)) alSourceStop(v->source);
}

bool OpenALAudioBackend::playing(VoiceId id) const {
  const Voice* v = find(id);
  if (!v) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

float OpenALAudioBackend::position(VoiceId id) const {
  const Voice* v = find(id);
  if (!v) return 0.0f;
  ALfloat t = 0.0f;
  alGetSourcef(v->source, AL_SEC_OFFSET, &t);
  return t;
}

void OpenALAudioBackend::seek(VoiceId id, float seconds) {
  if (const Voice* v = find(id)) alSourcef(v->source, AL_SEC_OFFSET, std::max(seconds, 0.0f));
}

void OpenALAudioBackend::setParams(VoiceId id, const VoiceParams& p) {
  if (const Voice* v = find(id)) {
    apply(v->source, p);
    // start() reads this flag when it looks for a voice to take, so it has to follow the source's
    // looping state.
    voices_[id.index].loop = p.loop;
  }
}

void OpenALAudioBackend::setListener(const Vec3& position, const Quat& rotation) {
  Vec3 pos = toAl(position);
  Vec3 at = toAl(rotation * math::kForward);
  Vec3 up = toAl(rotation * math::kUp);
  // OpenAL takes the forward vector and then the up vector in one array. Both are mirrored like
  // positions, so left and right stay correct.
  ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
  alListener3f(AL_POSITION, pos.x, pos.y, pos.z);
  alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace zirna

#pragma once
// The backend that is heard: an OpenAL device and context, a fixed pool of
// sources as voices, and one buffer per clip made on the clip's first play.
// Engine space is left-handed (+Z forward); OpenAL's is right-handed, so z
// is mirrored on the way in.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <AL/alc.h>

#include "platform/audio/AudioBackend.h"

namespace zirna {

class OpenALAudioBackend : public AudioBackend {
 public:
  static constexpr size_t kVoices = 32;

  // Opens `device` (the default one when empty); nullptr with a one-line reason in `err`.
  static std::unique_ptr<OpenALAudioBackend> open(const std::string& device, std::string& err);
  ~OpenALAudioBackend() override;

  AudioBackendKind kind() const override { return AudioBackendKind::OpenAL; }
  VoiceId start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) override;
  void stop(VoiceId v) override;
  bool playing(VoiceId v) const override;
  float position(VoiceId v) const override;
  void seek(VoiceId v, float seconds) override;
  void setParams(VoiceId v, const VoiceParams& p) override;
  void setListener(const Vec3& position, const Quat& rotation) override;

  const std::string& deviceName() const { return deviceName_; }

 private:
  OpenALAudioBackend() = default;
  struct Voice {
    unsigned source = 0;
    uint32_t gen = 0;
    uint64_t serial = 0;
    bool loop = false;
  };
  struct Buffer {
    unsigned id = 0;
    std::shared_ptr<const AudioClip> clip;  // keeps the key alive
  };
  const Voice* find(VoiceId v) const;
  unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
  void apply(unsigned source, const VoiceParams& p);

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::string deviceName_;
  std::vector<Voice> voices_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  uint64_t serial_ = 0;
};

}  // namespace zirna

#pragma once
// A sound clip: decoded 16-bit samples, mono or stereo, with its name (the
// file name under the sound folder, such as "step1.ogg") and its length.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/PcmData.h"

namespace zirna {

class AudioClip {
 public:
  AudioClip(std::string name, PcmData pcm);

  const std::string& name() const { return name_; }
  int channels() const { return pcm_.channels; }
  int sampleRate() const { return pcm_.sampleRate; }
  size_t frames() const { return frames_; }
  // Seconds at pitch 1.
  float length() const { return length_; }
  const std::vector<int16_t>& samples() const { return pcm_.samples; }

  // A WAV (8- or 16-bit PCM, mono or stereo) or Ogg Vorbis file, told apart by
  // its first bytes; nullptr with a one-line reason in `err` otherwise.
  static std::shared_ptr<const AudioClip> decode(const uint8_t* data, size_t size, std::string name, std::string& err);
  // Sound files are at most this many bytes.
  static constexpr size_t kMaxFileBytes = 128u << 20;
  static std::shared_ptr<const AudioClip> load(const std::string& path, std::string name, std::string& err);

 private:
  std::string name_;
  PcmData pcm_;
  size_t frames_ = 0;
  float length_ = 0.0f;
};

}  // namespace zirna

/*
 * Turns the bytes of a sound file into an immutable, shareable clip of samples. Loading reads the
 * whole file into memory and passes it to decoding, which picks a decoder by the leading bytes and
 * gives the samples to the constructor. The constructor evens out the counts that the length is
 * worked out from.
 */
#include "platform/audio/AudioClip.h"

#include <cstring>
#include <fstream>

#include "platform/audio/VorbisDecoder.h"
#include "platform/audio/WavDecoder.h"
#include "platform/core/JsonReader.h"

namespace zirna {

AudioClip::AudioClip(std::string name, PcmData pcm) : name_(std::move(name)), pcm_(std::move(pcm)) {
  // Channels and sample rate are divisors below, so both are raised to at least 1.
  if (pcm_.channels < 1) pcm_.channels = 1;
  if (pcm_.sampleRate < 1) pcm_.sampleRate = 1;
  // The division drops an incomplete last frame and the resize cuts its samples: 5 stereo samples
  // give 2 frames and keep 4.
  frames_ = pcm_.samples.size() / static_cast<size_t>(pcm_.channels);
  pcm_.samples.resize(frames_ * static_cast<size_t>(pcm_.channels));
  length_ = static_cast<float>(static_cast<double>(frames_) / pcm_.sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::decode(const uint8_t* data, size_t size, std::string name, std::string& err) {
  PcmData pcm;
  bool ok;
  // The size test comes first so that a shorter buffer is not read past its end.
  if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) {
    ok = decodeWav(data, size, pcm, err);
  } else if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) {
    ok = decodeVorbis(data, size, pcm, err);
  } else {
    err = "not a WAV or Ogg Vorbis file";
    ok = false;
  }
  if (!ok) return nullptr;
  return std::make_shared<const AudioClip>(std::move(name), std::move(pcm));
}

std::shared_ptr<const AudioClip> AudioClip::load(const std::string& path, std::string name, std::string& err) {
  std::ifstream probe(path, std::ios::binary);
  if (!probe) {
    err = "cannot open " + path;
    return nullptr;
  }
  probe.close();
  // A regular file of bounded size: a folder or a device is refused.
  std::string bytes;
  if (!JsonReader::readText(path, kMaxFileBytes, bytes, err)) return nullptr;
  auto clip = decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), std::move(name), err);
  if (!clip) err = path + ": " + err;
  return clip;
}

}  // namespace zirna

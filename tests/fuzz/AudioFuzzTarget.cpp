// The sound readers on any bytes at all: built as a libFuzzer target by
// scripts/fuzz.sh, and run over the seeded corpus by the unit tests.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/VorbisDecoder.h"
#include "platform/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zirna::PcmData pcm;
  std::string err;
  // Each reader checks its own header, so both see every input.
  if (zirna::decodeWav(data, size, pcm, err) && pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0) __builtin_trap();
  pcm = {};
  if (zirna::decodeVorbis(data, size, pcm, err) && pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0) __builtin_trap();
  return 0;
}

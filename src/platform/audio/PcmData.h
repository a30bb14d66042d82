#pragma once
// Decoded sound: interleaved signed 16-bit samples, one or two channels.
#include <cstdint>
#include <vector>

namespace zirna {

struct PcmData {
  int channels = 0;
  int sampleRate = 0;
  std::vector<int16_t> samples;  // frames * channels, interleaved
};

}  // namespace zirna

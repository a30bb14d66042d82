#pragma once
// Reads a RIFF/WAVE file held in memory: PCM, 8 or 16 bits, mono or stereo
// (the extensible header is accepted when its sub-format is PCM). Anything
// else is refused with a one-line reason.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/PcmData.h"

namespace zirna {

bool decodeWav(const uint8_t* data, size_t size, PcmData& out, std::string& err);

}  // namespace zirna

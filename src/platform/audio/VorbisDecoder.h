#pragma once
// Decodes an Ogg Vorbis stream held in memory (mono or stereo) to 16-bit samples.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/PcmData.h"

namespace zirna {

bool decodeVorbis(const uint8_t* data, size_t size, PcmData& out, std::string& err);

}  // namespace zirna

#pragma once
// Decodes an Ogg Vorbis stream held in memory (mono or stereo) to 16-bit
// samples with Debian's libvorbisfile. Damaged or hostile data is refused
// with a one-line reason and nothing of the decoder's is kept.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/PcmData.h"

namespace zirna {

// Files and what they decode to are bounded: a clip of the game is minutes long.
inline constexpr size_t kMaxVorbisBytes = 64u << 20;
inline constexpr size_t kMaxVorbisSamples = size_t{1} << 27;  // 23 minutes of 48 kHz stereo

bool decodeVorbis(const uint8_t* data, size_t size, PcmData& out, std::string& err);

}  // namespace zirna

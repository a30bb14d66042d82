/*
 * Reads a WAV file held in memory into 16-bit samples. A walk over the chunks notes where the
 * format and the data lie, then the format fields are checked, and the samples are converted last.
 * Neither chunk is interpreted until the walk is over, so their order in the file does not matter.
 * The output is written only after every check has passed, so a refused file leaves it unchanged.
 */
#include "platform/audio/WavDecoder.h"

#include <cstring>

namespace zirna {

namespace {

// Putting the bytes together by hand works at any alignment and on any host byte order: 0x44 0xAC
// gives 44100.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

bool decodeWav(const uint8_t* data, size_t size, PcmData& out, std::string& err) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    err = "not a RIFF/WAVE file";
    return false;
  }
  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  const uint8_t* pcm = nullptr;
  uint32_t pcmSize = 0;
  // Walk the chunks; a writer's RIFF size is not trusted, the file's length is.
  size_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* id = data + pos;
    uint32_t len = u32(data + pos + 4);
    size_t body = pos + 8;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      // Comparing with the bytes left, instead of adding len to body, cannot overflow; the loop
      // condition keeps body within size.
      if (len > size - body) {
        err = "format chunk is cut short";
        return false;
      }
      fmt = data + body;
      fmtSize = len;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (len > size - body) {
        err = "data chunk is cut short (" + std::to_string(size - body) + " of " + std::to_string(len) + " bytes)";
        return false;
      }
      pcm = data + body;
      pcmSize = len;
    }
    if (len > size - body) break;  // an unknown trailing chunk cut short: ignore it
    // Chunks are padded to an even length, so a len of 5 moves on by 6 bytes. If the last pad byte
    // is absent, pos passes the end and the loop stops.
    pos = body + len + (len & 1u);
  }
  // The fields read below reach up to byte 15 of the chunk.
  if (!fmt || fmtSize < 16) {
    err = "no format chunk";
    return false;
  }
  if (!pcm) {
    err = "no data chunk";
    return false;
  }
  uint16_t tag = u16(fmt);
  uint16_t channels = u16(fmt + 2);
  uint32_t rate = u32(fmt + 4);
  uint16_t blockAlign = u16(fmt + 12);
  uint16_t bits = u16(fmt + 14);
  if (tag == kFormatExtensible) {
    // cbSize, valid bits, channel mask, then the sub-format GUID whose first two bytes are the tag.
    if (fmtSize < 40) {
      err = "extensible format chunk is cut short";
      return false;
    }
    tag = u16(fmt + 24);
  }
  if (tag != kFormatPcm) {
    err = "sample format " + std::to_string(tag) + " is not supported (only 8- or 16-bit PCM)";
    return false;
  }
  if (bits != 8 && bits != 16) {
    err = std::to_string(bits) + "-bit samples are not supported (only 8- or 16-bit PCM)";
    return false;
  }
  if (channels != 1 && channels != 2) {
    err = std::to_string(channels) + " channels are not supported (only mono or stereo)";
    return false;
  }
  if (rate < 1000 || rate > 384000) {
    err = "sample rate " + std::to_string(rate) + " is out of range";
    return false;
  }
  const uint32_t frameBytes = channels * (bits / 8u);
  if (blockAlign != frameBytes) {
    err = "block size " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) + " channels of " +
          std::to_string(bits) + " bits";
    return false;
  }
  // The checks above leave frameBytes at 1, 2 or 4, so it is never zero. Ten bytes of 16-bit
  // stereo give 2 frames.
  const size_t frames = pcmSize / frameBytes;  // a partial last frame is dropped
  out.channels = channels;
  out.sampleRate = static_cast<int>(rate);
  out.samples.resize(frames * channels);
  // Eight-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
  // becomes 32512.
  if (bits == 8) {
    for (size_t i = 0; i < out.samples.size(); ++i)
      out.samples[i] = static_cast<int16_t>((static_cast<int>(pcm[i]) - 128) * 256);
  } else {
    for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = static_cast<int16_t>(u16(pcm + 2 * i));
  }
  return true;
}

}  // namespace zirna

#include "platform/audio/VorbisDecoder.h"

#include <climits>

// The decoder's implementation is compiled here, once for the engine.
#include <stb_vorbis.h>

namespace zirna {

namespace {

std::string vorbisError(int code) {
  switch (code) {
    case VORBIS_outofmem:
      return "out of memory while decoding";
    case VORBIS_feature_not_supported:
      return "uses an old Vorbis floor type that is not supported";
    case VORBIS_unexpected_eof:
      return "Ogg Vorbis data is cut short";
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page:
      return "not an Ogg Vorbis stream";
    default:
      return "corrupt Ogg Vorbis data (decoder error " + std::to_string(code) + ")";
  }
}

}  // namespace

bool decodeVorbis(const uint8_t* data, size_t size, PcmData& out, std::string& err) {
  if (size > static_cast<size_t>(INT_MAX)) {
    err = "file too large";
    return false;
  }
  int code = 0;
  stb_vorbis* v = stb_vorbis_open_memory(data, static_cast<int>(size), &code, nullptr);
  if (!v) {
    err = vorbisError(code);
    return false;
  }
  stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels != 1 && info.channels != 2) {
    stb_vorbis_close(v);
    err = std::to_string(info.channels) + " channels are not supported (only mono or stereo)";
    return false;
  }
  out.channels = info.channels;
  out.sampleRate = static_cast<int>(info.sample_rate);
  out.samples.clear();
  unsigned int expected = stb_vorbis_stream_length_in_samples(v);
  if (expected > 0 && expected < (1u << 28)) out.samples.reserve(static_cast<size_t>(expected) * info.channels);
  short chunk[4096];
  for (;;) {
    int frames = stb_vorbis_get_samples_short_interleaved(v, info.channels, chunk, 4096);
    if (frames <= 0) break;
    out.samples.insert(out.samples.end(), chunk, chunk + static_cast<size_t>(frames) * info.channels);
  }
  int last = stb_vorbis_get_error(v);
  stb_vorbis_close(v);
  if (last != VORBIS__no_error && last != VORBIS_need_more_data && out.samples.empty()) {
    err = vorbisError(last);
    return false;
  }
  return true;
}

}  // namespace zirna

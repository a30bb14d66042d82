/*
 * Decodes a Vorbis stream from a block of memory. Callbacks serve the library's reads and seeks
 * from a cursor over the block, and the decoded pieces are appended to the output as 16-bit
 * samples. The input size is checked before opening and the format before decoding; the format and
 * the total length are checked again for each piece. Once the stream is open, success and failure
 * leave by the same path, which closes it.
 */
#include "platform/audio/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace zirna {

namespace {

// The stream is read from memory through the library's callbacks.
struct Source {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

size_t readFn(void* ptr, size_t size, size_t count, void* src) {
  auto* s = static_cast<Source*>(src);
  if (size == 0 || count == 0) return 0;
  // Gives whole items only and never reads past the block: with 10 bytes left and items of 4, at
  // most 2 are copied.
  const size_t want = std::min(count, (s->size - s->pos) / size);
  std::memcpy(ptr, s->data + s->pos, want * size);
  s->pos += want * size;
  return want;
}

int seekFn(void* src, ogg_int64_t offset, int whence) {
  auto* s = static_cast<Source*>(src);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->pos) : static_cast<ogg_int64_t>(s->size);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  const ogg_int64_t to = base + offset;
  // The exact end is a valid target, since the library finds the stream's length by seeking there
  // and asking for the position.
  if (to < 0 || to > static_cast<ogg_int64_t>(s->size)) return -1;
  s->pos = static_cast<size_t>(to);
  return 0;
}

long tellFn(void* src) { return static_cast<long>(static_cast<Source*>(src)->pos); }

std::string openError(int code) {
  switch (code) {
    case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
    case OV_EVERSION: return "Vorbis version is not supported";
    case OV_EBADHEADER: return "corrupt Ogg Vorbis header";
    case OV_EREAD: return "Ogg Vorbis data is cut short";
    default: return "corrupt Ogg Vorbis data (decoder error " + std::to_string(code) + ")";
  }
}

constexpr int kMaxHoles = 64;

}  // namespace

bool decodeVorbis(const uint8_t* data, size_t size, PcmData& out, std::string& err) {
  if (size > kMaxVorbisBytes) {
    err = "file too large";
    return false;
  }
  Source src{data, size, 0};
  // There is no close callback, because the memory belongs to the caller.
  const ov_callbacks cb{readFn, seekFn, nullptr, tellFn};
  OggVorbis_File vf;
  // On failure the library frees what it took itself.
  if (int code = ov_open_callbacks(&src, &vf, nullptr, 0, cb); code < 0) {
    err = openError(code);
    return false;
  }
  bool ok = true;
  const vorbis_info* info = ov_info(&vf, -1);
  if (!info || (info->channels != 1 && info->channels != 2)) {
    err = std::to_string(info ? info->channels : 0) + " channels are not supported (only mono or stereo)";
    ok = false;
  } else if (info->rate < 1000 || info->rate > 384000) {
    err = "sample rate " + std::to_string(info->rate) + " is out of range";
    ok = false;
  }
  if (ok) {
    out.channels = info->channels;
    out.sampleRate = static_cast<int>(info->rate);
    out.samples.clear();
    char buf[8192];
    int holes = 0;
    for (;;) {
      int link = 0;
      // The 2 asks for two-byte samples and the 1 for signed ones, to match int16_t; the result is
      // a count of bytes.
      const long n = ov_read(&vf, buf, sizeof buf, 0 /* little endian */, 2, 1, &link);
      if (n == 0) break;
      // A gap in the data: the decoder goes on after it, though not after many.
      if (n == OV_HOLE && ++holes <= kMaxHoles) continue;
      // The 65th gap also ends here, as it is no longer skipped above.
      if (n < 0) {
        err = "corrupt Ogg Vorbis data (decoder error " + std::to_string(n) + ")";
        ok = false;
        break;
      }
      const vorbis_info* now = ov_info(&vf, link);
      // An Ogg file can chain streams of different formats, but PcmData holds a single rate and
      // channel count for all its samples.
      if (!now || now->channels != out.channels || now->rate != info->rate) {
        err = "the stream changes its channels or sample rate part way";
        ok = false;
        break;
      }
      // Checked before the vector grows. Samples are counted over all channels, so 4096 bytes of
      // stereo add 2048 samples, or 1024 frames.
      if (out.samples.size() + static_cast<size_t>(n) / 2 > kMaxVorbisSamples) {
        err = "decodes to more than " + std::to_string(kMaxVorbisSamples) + " samples";
        ok = false;
        break;
      }
      const size_t at = out.samples.size();
      out.samples.resize(at + static_cast<size_t>(n) / 2);
      std::memcpy(out.samples.data() + at, buf, static_cast<size_t>(n) / 2 * 2);
    }
  }
  ov_clear(&vf);
  // Drops the pieces decoded before the failure, so the caller gets no partial sound.
  if (!ok) out.samples.clear();
  return ok;
}

}  // namespace zirna

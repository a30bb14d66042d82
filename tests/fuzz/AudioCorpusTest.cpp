// The sound readers' fuzz target over a seeded corpus: the game's test
// sounds and damaged copies of them made the same way every run (bytes
// flipped, cut short, lengths set to extremes, Ogg pages re-checksummed so
// the damage reaches the decoder). Under the sanitizers any overrun, leak or
// undefined behaviour fails the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Ogg pages carry a checksum; a damaged page is skipped whole unless it is mended.
uint32_t oggCrc(const uint8_t* p, size_t n) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xff];
  return crc;
}

void mendOggPages(Bytes& b) {
  for (size_t pos = 0; pos + 27 <= b.size();) {
    if (std::memcmp(&b[pos], "OggS", 4) != 0) {
      ++pos;
      continue;
    }
    const size_t segs = b[pos + 26];
    if (pos + 27 + segs > b.size()) break;
    size_t body = 0;
    for (size_t i = 0; i < segs; ++i) body += b[pos + 27 + i];
    const size_t len = 27 + segs + body;
    if (pos + len > b.size()) break;
    std::memset(&b[pos + 22], 0, 4);
    const uint32_t c = oggCrc(&b[pos], len);
    for (int i = 0; i < 4; ++i) b[pos + 22 + static_cast<size_t>(i)] = static_cast<uint8_t>(c >> (8 * i));
    pos += len;
  }
}

struct Rng {
  uint64_t s;
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  size_t below(size_t n) { return n ? static_cast<size_t>(next() % n) : 0; }
};

Bytes mutate(const Bytes& seed, Rng& r) {
  Bytes b = seed;
  const size_t edits = 1 + r.below(8);
  for (size_t e = 0; e < edits && !b.empty(); ++e) {
    switch (r.below(5)) {
      case 0:  // flip a byte
        b[r.below(b.size())] ^= static_cast<uint8_t>(1 + r.below(255));
        break;
      case 1:  // cut short
        b.resize(r.below(b.size() + 1));
        break;
      case 2: {  // a length or count set to an extreme
        static const uint32_t kExtremes[] = {0, 1, 0x7fffffffu, 0xffffffffu, 0x80000000u, 0xfffffffeu};
        if (b.size() < 4) break;
        const size_t at = r.below(b.size() - 3);
        const uint32_t v = kExtremes[r.below(std::size(kExtremes))];
        for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        break;
      }
      case 3: {  // a run of the file repeated
        const size_t at = r.below(b.size()), n = std::min<size_t>(1 + r.below(256), b.size() - at);
        Bytes run(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        b.insert(b.begin() + static_cast<long>(r.below(b.size())), run.begin(), run.end());
        break;
      }
      default:  // a run zeroed
        for (size_t i = r.below(b.size()), n = r.below(64); i < b.size() && n > 0; ++i, --n) b[i] = 0;
        break;
    }
  }
  if (r.below(2) == 0) mendOggPages(b);
  return b;
}

std::vector<fs::path> seeds() {
  std::vector<fs::path> out;
  for (const char* dir : {ZIRNA_TEST_DIR "/fixtures/sounds", ZIRNA_TEST_DIR "/fuzz/corpus"})
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".wav" || e.path().extension() == ".ogg" || e.path().extension() == ".bin")
        out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(AudioFuzz, TheSeedsAndTheirDamagedCopiesAreReadOrRefusedCleanly) {
  const auto files = seeds();
  ASSERT_GE(files.size(), 5u);
  Rng r{0x9e3779b97f4a7c15ull};
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    const Bytes seed = readAll(f);
    LLVMFuzzerTestOneInput(seed.data(), seed.size());
    for (int i = 0; i < 1000; ++i) {
      const Bytes b = mutate(seed, r);
      LLVMFuzzerTestOneInput(b.data(), b.size());
    }
  }
}

}  // namespace

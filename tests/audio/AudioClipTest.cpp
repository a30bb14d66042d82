// Reading sound clips: WAV and Ogg Vorbis, what is refused and how, the
// per-world cache, and the clips the game ships.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipCache.h"
#include "platform/audio/WavDecoder.h"

using namespace zirna;

namespace {

const std::string kFixtures = ZIRNA_TEST_DIR "/fixtures/sounds";

float peakOf(const AudioClip& c) {
  int peak = 0;
  for (int16_t s : c.samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak / 32768.0f;
}

// A WAV file in memory: a format chunk (plain or extensible) and a data chunk.
struct WavLayout {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  uint32_t dataBytes = 8;   // what the data chunk says it holds
  uint32_t actualBytes = 8; // what follows
  bool extensible = false;
  uint16_t subTag = 1;
  bool withData = true;
};

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void putTag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}
void putBytes(std::vector<uint8_t>& b, std::initializer_list<uint8_t> bytes) {
  for (uint8_t x : bytes) b.push_back(x);
}

std::vector<uint8_t> makeWav(const WavLayout& s) {
  std::vector<uint8_t> b;
  putTag(b, "RIFF");
  put32(b, 0);  // writers get this wrong; the reader does not trust it
  putTag(b, "WAVE");
  putTag(b, "LIST");  // an unknown chunk to skip
  put32(b, 3);
  putBytes(b, {1, 2, 3, 0});  // odd size, padded
  putTag(b, "fmt ");
  put32(b, s.extensible ? 40 : 16);
  put16(b, s.extensible ? 0xFFFE : s.tag);
  put16(b, s.channels);
  put32(b, s.rate);
  put32(b, s.rate * s.channels * s.bits / 8);
  put16(b, s.channels * s.bits / 8);
  put16(b, s.bits);
  if (s.extensible) {
    put16(b, 22);
    put16(b, s.bits);
    put32(b, 3);
    put16(b, s.subTag);
    putBytes(b, {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  }
  if (s.withData) {
    putTag(b, "data");
    put32(b, s.dataBytes);
    for (uint32_t i = 0; i < s.actualBytes; ++i) b.push_back(static_cast<uint8_t>(i * 37));
  }
  return b;
}

}  // namespace

TEST(AudioClip, ReadsWavAndOggWithTheirLength) {
  struct Case {
    const char* file;
    int channels, rate;
    size_t frames;
  } cases[] = {
      {"tone16.wav", 1, 22050, 11025},       // 16-bit mono, 0.5 s
      {"tone8_stereo.wav", 2, 11025, 2756},  // 8-bit stereo, 0.25 s
      {"tone.ogg", 1, 22050, 22050},         // Vorbis mono, 1 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string err;
    auto clip = AudioClip::load(kFixtures + "/" + c.file, c.file, err);
    ASSERT_TRUE(clip) << err;
    EXPECT_EQ(clip->name(), c.file);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_EQ(clip->frames(), c.frames);
    EXPECT_NEAR(clip->length(), static_cast<double>(c.frames) / c.rate, 1e-6);
    EXPECT_EQ(clip->samples().size(), c.frames * c.channels);
    // Each tone was made at half of full scale; 8-bit samples are re-centred, not left unsigned.
    EXPECT_NEAR(peakOf(*clip), 0.5f, 0.05f);
  }
}

TEST(AudioClip, RefusesWhatItCannotPlayWithOneLine) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"float samples", makeWav({.tag = 3, .bits = 32}), "sample format 3"},
      {"24-bit PCM", makeWav({.bits = 24, .dataBytes = 6, .actualBytes = 6}), "24-bit"},
      {"three channels", makeWav({.channels = 3, .dataBytes = 6, .actualBytes = 6}), "3 channels"},
      {"extensible float", makeWav({.bits = 32, .extensible = true, .subTag = 3}), "sample format 3"},
      {"data cut short", makeWav({.dataBytes = 4000, .actualBytes = 10}), "cut short"},
      {"no data chunk", makeWav({.withData = false}), "no data chunk"},
      {"not audio", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a WAV or Ogg Vorbis"},
      {"empty", {}, "not a WAV or Ogg Vorbis"},
      {"Ogg page of garbage", {'O', 'g', 'g', 'S', 0, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, "Ogg Vorbis"},
      {"RIFF header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no format chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err;
    auto clip = AudioClip::decode(c.bytes.data(), c.bytes.size(), "x.wav", err);
    EXPECT_FALSE(clip);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos);
  }
  // A float file made by a sound editor, read from disk: the reason names the file.
  std::string err;
  EXPECT_FALSE(AudioClip::load(kFixtures + "/float.wav", "float.wav", err));
  EXPECT_NE(err.find("float.wav: sample format 3"), std::string::npos) << err;
}

TEST(AudioClip, ReadsExtensiblePcmAndSkipsUnknownChunks) {
  // The extensible header is what the OpenAL wave writer produces.
  auto bytes = makeWav({.channels = 2, .bits = 16, .dataBytes = 9, .actualBytes = 9, .extensible = true});
  std::string err;
  auto clip = AudioClip::decode(bytes.data(), bytes.size(), "ext.wav", err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frames(), 2u);  // 9 bytes: two whole 4-byte frames, the partial one dropped
  // Bytes 74 and 111 make the second sample, little-endian.
  EXPECT_EQ(clip->samples()[1], 74 + 111 * 256);
}

TEST(AudioClipCache, ReadsEachClipOncePerNameOrFile) {
  AudioClipCache cache(kFixtures);
  std::string err;
  auto a = cache.get("tone16", err);
  ASSERT_TRUE(a) << err;
  EXPECT_EQ(a->name(), "tone16.wav");
  EXPECT_EQ(cache.get("tone16.wav", err), a);
  EXPECT_EQ(cache.get("tone16", err), a);
  EXPECT_EQ(cache.size(), 1u);
  auto ogg = cache.get("tone", err);  // .ogg before .wav
  ASSERT_TRUE(ogg) << err;
  EXPECT_EQ(ogg->name(), "tone.ogg");

  struct Bad {
    const char* name;
    const char* says;
  } bad[] = {
      {"missing", "no file"},
      {"missing.ogg", "no file"},
      {"../sounds/tone", "not a file name under the sound folder"},
      {"/etc/passwd", "not a file name under the sound folder"},
      {"float", "sample format 3"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    err.clear();
    EXPECT_FALSE(cache.get(b.name, err));
    EXPECT_NE(err.find(std::string("sound clip \"") + b.name + "\""), std::string::npos) << err;
    EXPECT_NE(err.find(b.says), std::string::npos) << err;
  }
}

TEST(GameSounds, EveryClipTheGameNamesIsThereAndSmall) {
  // The sound bank, the level, the openables, the player, items, traps and
  // enemies, the floors and the rooms; music in stereo, the rest mono.
  struct Clip {
    const char* name;
    int channels;
  } needed[] = {
      {"step1", 1},        {"step2", 1},         {"step3", 1},        {"step4", 1},         {"scream", 1},
      {"door_open", 1},    {"door_close", 1},    {"door_open2", 1},   {"bell1", 1},         {"bell2", 1},
      {"laugh", 1},        {"laugh_far", 1},     {"theme", 2},        {"night_ambient", 1}, {"creep", 1},
      {"trap_snap", 1},    {"land", 1},          {"land_metal", 1},   {"hurt", 1},          {"click", 1},
      {"break_floor", 1},  {"floor_creak", 1},   {"knock", 1},        {"whisper_see", 1},   {"whisper_come", 1},
      {"where", 1},        {"where_orig", 1},    {"tavik_song", 2},   {"cant_believe", 1},  {"oh_hi", 1},
      {"dasme", 1},        {"violin", 2},        {"step_stone1", 1},  {"step_stone4", 1},   {"step_carpet1", 1},
      {"step_carpet4", 1}, {"breath", 1},        {"pickup", 1},       {"drop", 1},          {"hammer_hit", 1},
      {"plank_land", 1},   {"unlock", 1},        {"jail_open", 1},    {"jail_close", 1},    {"drawer_open", 1},
      {"drawer_close", 1}, {"safe_open", 1},     {"amb_wind", 1},     {"amb_rain", 1},      {"amb_clock", 1},
      {"sting_seen", 2},   {"sting_death", 2}};
  const std::string dir = ZIRNA_ASSET_DIR "/sounds";
  AudioClipCache cache(dir);
  for (const Clip& c : needed) {
    SCOPED_TRACE(c.name);
    std::string err;
    auto clip = cache.get(c.name, err);
    ASSERT_TRUE(clip) << err;
    EXPECT_EQ(clip->name(), std::string(c.name) + ".ogg");
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_GT(clip->length(), 0.01f);
    EXPECT_GT(peakOf(*clip), 0.1f);   // not silent
    EXPECT_LT(peakOf(*clip), 0.95f);  // and not clipped
  }
  std::string err;
  auto theme = cache.get("theme", err);
  ASSERT_TRUE(theme) << err;
  EXPECT_GE(theme->length(), 20.0f);  // long enough not to tire as a loop
  uintmax_t total = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".ogg") total += e.file_size();
  EXPECT_LT(total, 3u * 1024 * 1024);
}

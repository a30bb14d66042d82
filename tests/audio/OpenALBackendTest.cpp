// The heard backend, on OpenAL Soft's wave-file writer (there is no sound
// card here): a played clip must really reach the mix. And the fall-back to
// recording when no device opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "audio/AudioTestKit.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/audio/WavDecoder.h"
#include "support/ProcessTemp.h"

using namespace zirna;
using test::AudioWorld;

namespace {

class OpenALBackend : public ::testing::Test {
 protected:
  // OpenAL Soft reads its configuration once per process, at the first device
  // opened, so every test here shares one: the wave writer into `wavePath`.
  static void SetUpTestSuite() {
    const std::filesystem::path dir = test::processTemp("zirna-audio-mix");
    std::filesystem::create_directories(dir);
    wavePath() = (dir / "mix.wav").string();
    confPath() = (dir / "alsoft.conf").string();
    std::ofstream(confPath()) << "[general]\ndrivers=wave\nfrequency=22050\nchannels=stereo\nsample-type=int16\n"
                                 "[wave]\nfile=" << wavePath() << "\n";
    setenv("ALSOFT_CONF", confPath().c_str(), 1);
    setenv("ALSOFT_LOGLEVEL", "0", 1);
  }
  static void TearDownTestSuite() {
    std::filesystem::remove(wavePath());
    std::filesystem::remove(confPath());
  }
  static std::string& wavePath() {
    static std::string p;
    return p;
  }
  static std::string& confPath() {
    static std::string p;
    return p;
  }

  struct Mix {
    double left = 0.0, right = 0.0;  // energy: the sum of squared samples, full scale 1
  };
  // The one-second tone played once from `at`, heard by a listener at the
  // origin turned by `yaw` degrees, mixed into the wave file and measured.
  static Mix playInMix(const Vec3& at, float yaw) {
    {
      AudioWorld a(AudioBackendKind::OpenAL);
      EXPECT_EQ(a.audio->backendKind(), AudioBackendKind::OpenAL);
      GameObject* cam = a.w->createObject("Camera");
      cam->transform().setEulerAngles({0, yaw, 0});
      cam->addComponent<AudioListener>();
      AudioSource* s = a.source("SFX", "tone.ogg");
      s->spatial = true;
      s->minDistance = 1.0f;
      s->maxDistance = 100.0f;
      s->transform().setPosition(at);
      a.w.frames(1);  // the listener is placed
      s->play();
      for (int i = 0; i < 400 && s->isPlaying(); ++i) {
        a.w.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    std::ifstream in(wavePath(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PcmData pcm;
    std::string err;
    Mix m;
    if (!decodeWav(bytes.data(), bytes.size(), pcm, err) || pcm.channels != 2) {
      ADD_FAILURE() << wavePath() << ": " << err;
      return m;
    }
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
      const double v = pcm.samples[i] / 32768.0;
      (i % 2 ? m.right : m.left) += v * v;
    }
    return m;
  }
};

}  // namespace

TEST_F(OpenALBackend, AClipPlayedIsHeardInTheMix) {
  {
    AudioWorld a(AudioBackendKind::OpenAL);
    ASSERT_EQ(a.audio->backendKind(), AudioBackendKind::OpenAL) << (a.w.logs.empty() ? "" : a.w.logs.back());
    GameObject* cam = a.w->createObject("Camera");
    cam->addComponent<AudioListener>();
    AudioSource* s = a.source("SFX", "tone.ogg");
    s->spatial = true;
    s->transform().setPosition({2, 0, 0.5f});  // ahead and to the right of the listener, who faces +Z
    s->play();
    ASSERT_EQ(a.trace.events.size(), 1u);  // traced whichever backend plays it
    EXPECT_EQ(a.trace.events[0].value("op", ""), "play");
    // The writer mixes in real time: let the second-long clip play out.
    for (int i = 0; i < 400 && s->isPlaying(); ++i) {
      a.w.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(s->isPlaying());
  }  // the device closes and the file is finished

  std::ifstream in(wavePath(), std::ios::binary);
  ASSERT_TRUE(in) << wavePath();
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PcmData mix;
  std::string err;
  ASSERT_TRUE(decodeWav(bytes.data(), bytes.size(), mix, err)) << err;
  ASSERT_EQ(mix.channels, 2);
  const size_t frames = mix.samples.size() / 2;
  ASSERT_GT(frames, static_cast<size_t>(mix.sampleRate) / 2);
  int peak = 0;
  double sum[2] = {0.0, 0.0};
  for (size_t i = 0; i < mix.samples.size(); ++i) {
    const int16_t v = mix.samples[i];
    peak = std::max(peak, std::abs(static_cast<int>(v)));
    sum[i % 2] += static_cast<double>(v) * v;
  }
  const double left = std::sqrt(sum[0] / frames) / 32768.0;
  const double right = std::sqrt(sum[1] / frames) / 32768.0;
  // The tone is at half scale, in a mix with silence around it.
  EXPECT_GT(peak / 32768.0, 0.1) << "peak " << peak;
  EXPECT_GT(left + right, 0.02) << "rms " << left << " " << right;
  // Heard from the right: engine space is left-handed, OpenAL's is not.
  EXPECT_GT(right, 1.5 * left) << "rms " << left << " " << right;
}

TEST_F(OpenALBackend, FallsBackToRecordingWhenNoDeviceOpens) {
  AudioWorld a(AudioBackendKind::OpenAL, "no such device");
  EXPECT_EQ(a.audio->backendKind(), AudioBackendKind::Recording);
  ASSERT_EQ(a.w.logs.size(), 1u);
  EXPECT_NE(a.w.logs[0].find("audio device \"no such device\" could not be opened"), std::string::npos) << a.w.logs[0];
  AudioSource* s = a.source("SFX", "tone16");
  s->play();
  EXPECT_EQ(a.trace.events.size(), 1u);
  a.w.frames(31);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(OpenALBackend, AFarSourceIsHeardQuieterThanANearOne) {
  // Clamped inverse distance from a reference distance of 1: 8 units away is
  // an eighth of the level, 1/64 of the energy.
  const Mix near = playInMix({0, 0, 1}, 0);
  const Mix far = playInMix({0, 0, 8}, 0);
  const double n = near.left + near.right, f = far.left + far.right;
  ASSERT_GT(n, 0.0);
  EXPECT_LT(f, n / 20.0) << "near " << n << " far " << f;
  EXPECT_GT(f, n / 200.0) << "still heard: clamped, not cut off";
}

TEST_F(OpenALBackend, LeftAndRightChannelsBySide) {
  struct Case {
    Vec3 at;
    float yaw;
    bool right;  // louder on the right
  } cases[] = {
      {{-2, 0, 0.5f}, 0, false},  // on the left of a listener facing +Z
      {{2, 0, 0.5f}, 180, false},  // on the right, but the listener turned round
      {{0.5f, 0, -2}, 90, true},  // a listener facing +X has -Z on the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z << " yaw " << c.yaw);
    const Mix m = playInMix(c.at, c.yaw);
    const double loud = c.right ? m.right : m.left, quiet = c.right ? m.left : m.right;
    EXPECT_GT(loud, 2.0 * quiet) << "left " << m.left << " right " << m.right;
  }
}

TEST_F(OpenALBackend, WhenEveryVoiceIsBusyAOneShotGivesWayBeforeALoop) {
  AudioWorld a(AudioBackendKind::OpenAL);
  ASSERT_EQ(a.audio->backendKind(), AudioBackendKind::OpenAL);
  AudioSource* rain = a.source("Rain", "tone.ogg");
  rain->loop = true;
  rain->play();
  std::vector<AudioSource*> steps;
  for (size_t i = 1; i < OpenALAudioBackend::kVoices; ++i) {
    steps.push_back(a.source("Step" + std::to_string(i), "tone.ogg"));
    steps.back()->play();
  }
  AudioSource* scream = a.source("Scream", "tone.ogg");
  scream->play();
  EXPECT_TRUE(rain->isPlaying()) << "the loop keeps its voice";
  EXPECT_FALSE(steps.front()->isPlaying()) << "the oldest one-shot gave way";
  EXPECT_TRUE(steps.back()->isPlaying());
  EXPECT_TRUE(scream->isPlaying());
}

// Sound in space on the recording backend: what the listener would hear of
// a source by its distance (OpenAL's clamped inverse distance) and side, and
// footsteps that take their sound from the floor underfoot.
#include <gtest/gtest.h>

#include "audio/AudioTestKit.h"
#include "platform/audio/FootstepSurface.h"
#include "platform/audio/Footsteps.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/PhysicsWorld.h"

using namespace zirna;
using test::AudioWorld;

namespace {

RecordingAudioBackend& recorder(AudioWorld& a) { return static_cast<RecordingAudioBackend&>(a.audio->backend()); }

// A world with sound and physics, a listener at the origin facing +Z.
struct SpaceWorld {
  SpaceWorld() : a(AudioBackendKind::Recording, {}, [](ClassRegistry& r) { registerPhysicsClasses(r); }) {
    a.w->addSystem(std::make_unique<PhysicsWorld>(*a.w));
    listener = a.w->createObject("Camera");
    listener->addComponent<AudioListener>();
  }
  // A floor slab with its step clips, its top at y = 0.
  GameObject* floor(const std::string& name, float x, std::vector<std::string> clips) {
    GameObject* f = a.w->createObject(name);
    f->transform().setPosition({x, -0.1f, 0});
    f->addComponent<BoxCollider>()->setSize({2, 0.2f, 2});
    if (!clips.empty()) {
      auto* s = f->addComponent<FootstepSurface>();
      s->surface = name;
      for (const std::string& c : clips) s->steps.push_back(a.audio->clip(c));
    }
    return f;
  }
  AudioWorld a;
  GameObject* listener = nullptr;
};

}  // namespace

TEST(SpatialSound, LoudnessFallsWithDistanceAsClampedInverse) {
  struct Case {
    float distance;
    float gain;
  } cases[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {2.0f, 1.0f}, {4.0f, 0.5f}, {8.0f, 0.25f}, {20.0f, 0.1f}, {100.0f, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    SpaceWorld s;
    AudioSource* src = s.a.source("Hum", "tone16");
    src->spatial = true;
    src->loop = true;
    src->volume = 0.8f;
    src->minDistance = 2.0f;
    src->maxDistance = 20.0f;  // no quieter than at 20
    src->transform().setPosition({0, 0, c.distance});
    src->play();
    s.a.w.frames(1);
    const VoiceParams* p = recorder(s.a).playingParams(*src->clip.get());
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(recorder(s.a).heard(*p).gain, 0.8f * c.gain, 1e-5f);
    EXPECT_NEAR(recorder(s.a).heard(*p).pan, 0.0f, 1e-5f) << "straight ahead";
  }
  // Not spatial: heard at its volume wherever it is.
  SpaceWorld s;
  AudioSource* music = s.a.source("Music", "tone16");
  music->volume = 0.5f;
  music->transform().setPosition({50, 0, 0});
  music->play();
  const RecordingAudioBackend::Start* st = recorder(s.a).start(0);
  ASSERT_NE(st, nullptr);
  EXPECT_FLOAT_EQ(st->heard.gain, 0.5f);
  EXPECT_FLOAT_EQ(st->heard.pan, 0.0f);
}

TEST(SpatialSound, TheSideFollowsTheListenersTurn) {
  struct Case {
    Vec3 source;
    float listenerYaw;
    float pan;
  } cases[] = {
      {{3, 0, 0}, 0, 1},      // to the right of a listener facing +Z
      {{-3, 0, 0}, 0, -1},    // to the left
      {{3, 0, 0}, 180, -1},   // turned round: the right is now on the left
      {{3, 0, 0}, 90, 0},     // turned to face it
      {{2, 0, 2}, 0, 0.7071f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source.x << "," << c.source.z << " yaw " << c.listenerYaw);
    SpaceWorld s;
    s.listener->transform().setEulerAngles({0, c.listenerYaw, 0});
    AudioSource* src = s.a.source("Knock", "tone16");
    src->spatial = true;
    src->transform().setPosition(c.source);
    s.a.w.frames(1);  // the listener is placed in the frame's audio update
    src->playOneShot(src->clip);
    const RecordingAudioBackend::Start* st = recorder(s.a).start(recorder(s.a).startCount() - 1);
    ASSERT_NE(st, nullptr);
    EXPECT_NEAR(st->heard.pan, c.pan, 1e-4f);
    EXPECT_TRUE(st->params.spatial);
  }
}

TEST(SpatialSound, FootstepsTakeTheFloorsSoundsInTurnEveryStride) {
  SpaceWorld s;
  s.floor("Boards", 0, {"tone16", "tone"});
  s.floor("Flags", 2, {"tone8_stereo"});
  s.floor("Bare", 4, {});
  GameObject* feet = s.a.w->createObject("Feet");
  auto* src = feet->addComponent<AudioSource>();
  src->spatial = true;
  auto* steps = feet->addComponent<Footsteps>();
  steps->stride = 0.5f;
  steps->fallback = s.a.audio->clip("tone16");
  feet->transform().setPosition({-0.9f, 0, 0});
  s.a.w.frames(2);
  std::vector<std::string> heard;
  auto walkTo = [&](float x) {
    // 0.05 units a frame, as a walker would.
    while (feet->transform().position().x < x - 1e-4f) {
      feet->transform().translate({0.05f, 0, 0});
      s.a.w.frames(1);
    }
  };
  const uint64_t before = recorder(s.a).startCount();
  walkTo(0.9f);  // 1.8 units over the boards: three steps
  walkTo(2.9f);  // on to the flags
  walkTo(4.9f);  // and the bare slab: the fallback
  for (uint64_t i = before; i < recorder(s.a).startCount(); ++i) heard.push_back(recorder(s.a).start(i)->clip->name());
  ASSERT_EQ(heard.size(), 11u);
  EXPECT_EQ(heard[0], "tone16.wav");
  EXPECT_EQ(heard[1], "tone.ogg");
  EXPECT_EQ(heard[2], "tone16.wav");
  EXPECT_EQ(heard[4], "tone8_stereo.wav");
  EXPECT_EQ(heard[6], "tone8_stereo.wav");
  EXPECT_EQ(heard[10], "tone16.wav");
  EXPECT_TRUE(s.a.w.errors.empty()) << s.a.w.errors.front();

  // Standing still is silent, and a warp across the room is no step.
  const uint64_t still = recorder(s.a).startCount();
  s.a.w.frames(60);
  feet->transform().setPosition({0, 0, 0});
  s.a.w.frames(2);
  EXPECT_EQ(recorder(s.a).startCount(), still);
}

TEST(SpatialSound, StepsComingCloserAreHeardLouder) {
  SpaceWorld s;
  s.floor("Hall", 0, {"tone16"})->transform().setLocalScale({1, 1, 20});  // 40 units long
  GameObject* feet = s.a.w->createObject("Feet");
  auto* src = feet->addComponent<AudioSource>();
  src->spatial = true;
  src->minDistance = 1.0f;
  feet->addComponent<Footsteps>()->stride = 0.7f;
  feet->transform().setPosition({0.5f, 0, 15});
  s.a.w.frames(2);
  const uint64_t first = recorder(s.a).startCount();
  for (int i = 0; i < 270; ++i) {
    feet->transform().translate({0, 0, -0.05f});
    s.a.w.frames(1);
  }
  std::vector<float> gains;
  for (uint64_t i = first; i < recorder(s.a).startCount(); ++i) gains.push_back(recorder(s.a).start(i)->heard.gain);
  ASSERT_GE(gains.size(), 15u);
  for (size_t i = 1; i < gains.size(); ++i) EXPECT_GE(gains[i], gains[i - 1]) << i;
  EXPECT_LT(gains.front(), 0.1f);
  EXPECT_GT(gains.back(), 0.5f);
  EXPECT_GT(recorder(s.a).start(recorder(s.a).startCount() - 1)->heard.pan, 0.2f) << "passing on the right";
}

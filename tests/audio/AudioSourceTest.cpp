// Sources on the recording backend: what is traced, how long a sound plays
// in game time, one-shots, play on awake, placement in space, and clips as
// scene fields.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "audio/AudioTestKit.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/SoundWatcher.h"
#include "support/ProcessTemp.h"

using namespace zirna;
using test::AudioWorld;

namespace {

RecordingAudioBackend& recorder(AudioWorld& a) { return static_cast<RecordingAudioBackend&>(a.audio->backend()); }

void expectEvent(const nlohmann::ordered_json& e, const char* op, const char* source, const char* clip, float volume,
                 float pitch) {
  EXPECT_EQ(e.size(), 5u) << e.dump();
  EXPECT_EQ(e.value("op", ""), op);
  EXPECT_EQ(e.value("source", ""), source);
  EXPECT_EQ(e.value("clip", "?"), clip);
  EXPECT_FLOAT_EQ(e.value("volume", -1.0f), volume);
  EXPECT_FLOAT_EQ(e.value("pitch", -1.0f), pitch);
}

// Plays its source's clip and notes when the sound has ended.
struct WaitsForSound : Component {
  Ref<AudioSource> src;
  bool heardEnd = false;
  Seq Scream() {
    src->play();
    co_await waitUntil([this] { return !src->isPlaying(); });
    heardEnd = true;
  }
};

}  // namespace

TEST(AudioSource, TracesPlayOneShotAndStop) {
  AudioWorld a;
  GameObject* room = a.w->createObject("Room");
  AudioSource* sfx = a.source("SFX", "tone16", room);
  sfx->volume = 0.8f;
  sfx->pitch = 0.75f;
  sfx->play();
  sfx->playOneShot(a.audio->clip("tone.ogg"), 0.5f);
  sfx->stop();
  AudioSource* bare = a.source("Bare");
  bare->play();  // no clip: still what the game did
  ASSERT_EQ(a.trace.events.size(), 4u);
  expectEvent(a.trace.events[0], "play", "Room/SFX", "tone16.wav", 0.8f, 0.75f);
  expectEvent(a.trace.events[1], "oneshot", "Room/SFX", "tone.ogg", 0.4f, 0.75f);
  expectEvent(a.trace.events[2], "stop", "Room/SFX", "tone16.wav", 0.8f, 0.75f);
  expectEvent(a.trace.events[3], "play", "Bare", "", 1.0f, 1.0f);
  EXPECT_FALSE(sfx->isPlaying());
  EXPECT_FALSE(bare->isPlaying());
  EXPECT_TRUE(a.w.errors.empty());
}

TEST(AudioSource, PlaysForTheClipLengthInGameTime) {
  // tone16.wav lasts 0.5 s; frames are 1/60 s.
  struct Case {
    float pitch;
    int lastPlayingFrame;  // still playing after this many frames
  } cases[] = {{1.0f, 29}, {2.0f, 14}, {0.5f, 59}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    AudioWorld a;
    a.w.frames(7);  // not at time 0
    AudioSource* s = a.source("S", "tone16");
    s->pitch = c.pitch;
    s->play();
    EXPECT_TRUE(s->isPlaying());
    a.w.frames(c.lastPlayingFrame - 1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), (c.lastPlayingFrame - 1) / 60.0 * c.pitch, 1e-4);
    a.w.frames(2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
  }
}

TEST(AudioSource, PauseHoldsTheSoundAndPitchChangesTakeEffectMidway) {
  AudioWorld a;
  AudioSource* s = a.source("S", "tone16");
  s->play();
  a.w.frames(15);  // 0.25 s played
  a.w->setTimeScale(0.0f);
  a.w.frames(120);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.25, 1e-4);
  a.w->setTimeScale(1.0f);
  // A pitch set by code reaches the sound in the frame's audio update; the
  // rest of the clip (0.25 s less that frame) then takes twice as long.
  s->pitch = 0.5f;
  a.w.frames(1);
  a.w.frames(26);  // at pitch 1 it would have ended 12 frames ago
  EXPECT_TRUE(s->isPlaying());
  a.w.frames(3);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, LoopsAndOneShotsOverTheMainSound) {
  AudioWorld a;
  AudioSource* s = a.source("S", "tone16");
  s->loop = true;
  s->play();
  s->playOneShot(a.audio->clip("tone"));  // 1 s, over the loop
  a.w.frames(100);                         // 1.67 s: the one-shot is over, the loop is not
  EXPECT_TRUE(s->isPlaying());
  EXPECT_GE(s->time(), 0.0f);
  EXPECT_LT(s->time(), 0.5f);
  EXPECT_EQ(recorder(a).playingCount(), 1u);

  s->loop = false;
  AudioClipRef one = a.audio->clip("tone");
  for (int i = 0; i < 10; ++i) s->playOneShot(one);  // more than a source holds at once: the oldest give way
  EXPECT_EQ(recorder(a).playingCount(), 1u + AudioSource::kMaxOneShots);
  s->play();  // restarts the main sound and leaves the one-shots
  EXPECT_EQ(recorder(a).playingCount(), 1u + AudioSource::kMaxOneShots);
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(recorder(a).playingCount(), 0u);

  // A one-shot alone counts as playing, for code that waits for the scream to end.
  s->playOneShot(one);
  a.w.frames(59);
  EXPECT_TRUE(s->isPlaying());
  a.w.frames(2);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, ASequenceCanWaitForTheSoundToEnd) {
  AudioWorld a(AudioBackendKind::Recording, {},
               [](ClassRegistry& r) { r.add<WaitsForSound>("WaitsForSound").op<&WaitsForSound::Scream>("Scream"); });
  AudioSource* s = a.source("Player", "tone16");
  auto* p = s->gameObject().addComponent<WaitsForSound>();
  p->src = s;
  p->startSequence(Name("Scream"));
  a.w.frames(29);
  EXPECT_FALSE(p->heardEnd);
  a.w.frames(2);
  EXPECT_TRUE(p->heardEnd);
}

TEST(AudioSource, PlaysOnAwakeEachTimeItIsEnabledAndFallsSilentWhenDisabled) {
  AudioWorld a;
  GameObject* bell = a.w->createObject("Bell1");
  bell->setActive(false);
  auto* s = bell->addComponent<AudioSource>();
  s->clip = a.audio->clip("tone16");
  s->playOnAwake = true;
  GameObject* quiet = a.w->createObject("Quiet");
  quiet->setActive(false);
  auto* q = quiet->addComponent<AudioSource>();
  q->clip = a.audio->clip("tone16");
  EXPECT_TRUE(a.trace.events.empty());

  bell->setActive(true);
  quiet->setActive(true);
  ASSERT_EQ(a.trace.events.size(), 1u);
  EXPECT_EQ(a.trace.events[0].value("source", ""), "Bell1");
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FALSE(q->isPlaying());

  a.w.frames(10);
  bell->setActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(recorder(a).playingCount(), 0u);
  bell->setActive(true);
  EXPECT_EQ(a.trace.events.size(), 2u);
  EXPECT_NEAR(s->time(), 0.0f, 1e-6);  // from the beginning again

  // A disabled source plays nothing and says so once per call.
  s->setEnabled(false);
  size_t logs = a.w.logs.size();
  s->play();
  s->playOneShot(s->clip);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(a.trace.events.size(), 2u);
  EXPECT_EQ(a.w.logs.size(), logs + 2);
  EXPECT_NE(a.w.logs.back().find("\"Bell1\" is disabled or inactive"), std::string::npos);
}

TEST(AudioSource, ListenerAndSpatialSourcesArePlacedEachFrame) {
  AudioWorld a;
  GameObject* player = a.w->createObject("Player");
  GameObject* cam = a.w->createObject("Camera", player);
  cam->transform().setLocalPosition({0, 1.6f, 0});
  cam->addComponent<AudioListener>();
  AudioSource* hum = a.source("Hum", "tone16");
  hum->spatial = true;
  hum->loop = true;
  hum->transform().setPosition({5, 0, 0});
  hum->play();
  AudioSource* music = a.source("Music", "tone");
  music->loop = true;
  music->play();
  a.w.frames(1);

  RecordingAudioBackend& r = recorder(a);
  EXPECT_EQ(r.listenerPosition(), Vec3(0, 1.6f, 0));
  const VoiceParams* hp = r.playingParams(*hum->clip.get());
  ASSERT_TRUE(hp);
  EXPECT_TRUE(hp->spatial);
  EXPECT_EQ(hp->position, Vec3(5, 0, 0));

  // Moving the listener's parent moves the listener; a moved source follows; a
  // volume set by code reaches a sound already playing.
  player->transform().setPosition({0, 0, 2});
  player->transform().setEulerAngles({0, 90, 0});
  hum->transform().setPosition({6, 0, 1});
  music->volume = 0.25f;
  a.w.frames(1);
  EXPECT_EQ(r.listenerPosition(), Vec3(0, 1.6f, 2));
  EXPECT_LT(glm::length(r.listenerRotation() * math::kForward - math::kRight), 1e-5f);
  EXPECT_EQ(r.playingParams(*hum->clip.get())->position, Vec3(6, 0, 1));
  const VoiceParams* mp = r.playingParams(*music->clip.get());
  ASSERT_TRUE(mp);
  EXPECT_FALSE(mp->spatial);
  EXPECT_FLOAT_EQ(mp->volume, 0.25f);

  // A second listener takes over, with one log line; removing it hands back.
  GameObject* other = a.w->createObject("Other");
  other->transform().setPosition({9, 9, 9});
  other->addComponent<AudioListener>();
  EXPECT_NE(a.w.logs.back().find("2 audio listeners"), std::string::npos);
  a.w.frames(1);
  EXPECT_EQ(r.listenerPosition(), Vec3(9, 9, 9));
  other->setActive(false);
  a.w.frames(1);
  EXPECT_EQ(r.listenerPosition(), Vec3(0, 1.6f, 2));
}

// --- clips as scene fields ---------------------------------------------------------

namespace {

struct ClipBank : Component {
  std::vector<AudioClipRef> Dclips;
  AudioClipRef theme;
  AudioClipRef none;
};

struct NoPaths : DumpContext {
  std::string pathOf(const GameObject*) override { return {}; }
};

// An asset folder of one scene, with the fixture sounds.
struct SceneDir {
  std::filesystem::path root;
  explicit SceneDir(const std::string& sceneJson) {
    root = test::processTemp("zirna-audio-scene");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directory_symlink(ZIRNA_TEST_DIR "/fixtures/sounds", root / "sounds");
    std::ofstream(root / "scenes" / "Level.json") << sceneJson;
  }
  ~SceneDir() { std::filesystem::remove_all(root); }
};

std::string scene(const std::string& managerFields) {
  return R"({"format": "zirna-scene/1", "name": "Level", "objects": [
    {"name": "Bank", "components": [{"type": "ClipBank", "fields": {
       "Dclips": ["tone16", "tone.ogg", "tone16.wav", null], "theme": "tone", "none": ""}}]},
    {"name": "Manager", "components": [{"type": "AudioSource", "fields": )" +
         managerFields + "}]}]}";
}

void registerWithBank(ClassRegistry& r) {
  registerAudioClasses(r);
  r.add<ClipBank>("ClipBank")
      .field("Dclips", &ClipBank::Dclips)
      .field("theme", &ClipBank::theme)
      .field("none", &ClipBank::none);
}

}  // namespace

TEST(AudioClipField, SceneFilesNameClipsThatAreReadOnceAndDumpedByName) {
  SceneDir dir(scene(R"({"clip": "tone16", "volume": 0.5, "loop": true, "playOnAwake": true})"));
  test::AudioTrace trace;
  test::TestWorld w(registerWithBank, dir.root.string());
  auto& audio = static_cast<AudioSystem&>(w->addSystem(std::make_unique<AudioSystem>(*w, AudioBackendKind::Recording)));
  w->setTrace(&trace);
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("Level", err)) << err;

  auto* bank = w->findObject("Bank")->getComponent<ClipBank>();
  ASSERT_EQ(bank->Dclips.size(), 4u);
  EXPECT_EQ(bank->Dclips[0].get(), bank->Dclips[2].get());  // one clip, read once
  EXPECT_EQ(bank->Dclips[1].name(), "tone.ogg");
  EXPECT_FALSE(bank->Dclips[3]);
  EXPECT_EQ(bank->theme.get(), bank->Dclips[1].get());
  EXPECT_FALSE(bank->none);
  EXPECT_EQ(audio.clips().size(), 2u);
  EXPECT_FLOAT_EQ(bank->theme.length(), 1.0f);

  NoPaths paths;
  const ClassInfo& cls = bank->classInfo();
  EXPECT_EQ(cls.findField("Dclips")->dump(*bank, paths),
            nlohmann::ordered_json::parse(R"(["tone16.wav", "tone.ogg", "tone16.wav", null])"));
  EXPECT_EQ(cls.findField("none")->dump(*bank, paths), nullptr);

  // The music starts with the scene; a copy of the bank holds the same clips.
  ASSERT_EQ(trace.events.size(), 1u);
  expectEvent(trace.events[0], "play", "Manager", "tone16.wav", 0.5f, 1.0f);
  GameObject* copy = w->instantiate(*w->findObject("Bank"));
  EXPECT_EQ(copy->getComponent<ClipBank>()->Dclips[1].get(), bank->Dclips[1].get());
  EXPECT_TRUE(w.errors.empty());
}

TEST(AudioClipField, ABadClipNameFailsTheSceneWithOneLineSayingWhere) {
  struct Case {
    const char* fields;
    const char* says;
  } cases[] = {
      {R"({"clip": "nope"})", "sound clip \"nope\": no file"},
      {R"({"clip": "float.wav"})", "sample format 3"},
      {R"({"clip": 3})", "expected a sound clip's file name"},
      {R"({"clip": "../scenes/Level.json"})", "not a file name under the sound folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    SceneDir dir(scene(c.fields));
    test::TestWorld w(registerWithBank, dir.root.string());
    w->addSystem(std::make_unique<AudioSystem>(*w, AudioBackendKind::Recording));
    std::string err;
    EXPECT_FALSE(w->loadSceneNow("Level", err));
    EXPECT_NE(err.find("Level.json: /objects/1/components/0/fields/clip: "), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos);
  }
}

TEST(AudioClipField, ScenesLoadInAWorldWithoutAnAudioSystem) {
  SceneDir dir(scene(R"({"clip": "tone16", "playOnAwake": true})"));
  test::TestWorld w(registerWithBank, dir.root.string());
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("Level", err)) << err;
  auto* src = w->findObject("Manager")->getComponent<AudioSource>();
  EXPECT_FLOAT_EQ(src->clip.length(), 0.5f);
  EXPECT_FALSE(src->isPlaying());
  src->play();
  w.frames(1);
  EXPECT_TRUE(w.errors.empty());
}

TEST(AudioSource, WhenEveryVoiceIsBusyAOneShotGivesWayBeforeALoop) {
  AudioWorld a;
  RecordingAudioBackend& r = recorder(a);
  AudioSource* rain = a.source("Rain", "tone");
  rain->loop = true;
  rain->play();  // the oldest voice of all
  std::vector<AudioSource*> steps;
  for (size_t i = 1; i < RecordingAudioBackend::kVoices; ++i) {
    steps.push_back(a.source("Step" + std::to_string(i), "tone16"));
    steps.back()->play();
  }
  ASSERT_EQ(r.playingCount(), RecordingAudioBackend::kVoices);
  AudioSource* scream = a.source("Scream", "tone16");
  scream->play();
  EXPECT_TRUE(rain->isPlaying()) << "the loop keeps its voice";
  EXPECT_FALSE(steps.front()->isPlaying()) << "the oldest one-shot gave way";
  EXPECT_TRUE(steps.back()->isPlaying());
  EXPECT_TRUE(scream->isPlaying());
}

namespace {
struct StartLog : SoundWatcher {
  struct Heard {
    std::string source, clip;
    float volume;
    bool loop;
  };
  std::vector<Heard> starts;
  void soundStarted(const AudioSource& s, const AudioClip& clip, const VoiceParams& p) override {
    starts.push_back({s.gameObject().name(), clip.name(), p.volume, p.loop});
  }
};
}  // namespace

TEST(AudioSource, ACappedClipPlaysNoLouderThanItsCapAndOthersAsSet) {
  AudioWorld a;
  AudioSource* sfx = a.source("SFX", "tone16");
  sfx->volume = 0.9f;
  a.audio->capVolume("tone16", 0.3f);     // named without its extension
  a.audio->capVolume("tone.ogg", 0.95f);  // above what it is played at
  sfx->play();
  sfx->playOneShot(a.audio->clip("tone16"), 0.5f);  // 0.45, capped to 0.3
  sfx->playOneShot(a.audio->clip("tone.ogg"), 0.5f);
  ASSERT_EQ(a.trace.events.size(), 3u);
  expectEvent(a.trace.events[0], "play", "SFX", "tone16.wav", 0.3f, 1.0f);
  expectEvent(a.trace.events[1], "oneshot", "SFX", "tone16.wav", 0.3f, 1.0f);
  expectEvent(a.trace.events[2], "oneshot", "SFX", "tone.ogg", 0.45f, 1.0f);
  RecordingAudioBackend& rec = recorder(a);
  ASSERT_EQ(rec.startCount(), 3u);
  EXPECT_FLOAT_EQ(rec.start(0)->heard.gain, 0.3f) << "the voice itself is held down";
  EXPECT_FLOAT_EQ(rec.start(2)->heard.gain, 0.45f);

  // A later change of the source's volume keeps the cap on the playing voice.
  sfx->volume = 1.0f;
  a.w.frames(1);
  EXPECT_FLOAT_EQ(rec.playingParams(*a.audio->clip("tone16").get())->volume, 0.3f);

  // A cap of 1 lifts it.
  a.audio->capVolume("tone16", 1.0f);
  sfx->play();
  expectEvent(a.trace.events.back(), "play", "SFX", "tone16.wav", 1.0f, 1.0f);
  EXPECT_TRUE(a.w.errors.empty());
}

TEST(AudioSource, TheWatcherIsToldOfEveryStartAsItBegan) {
  AudioWorld a;
  StartLog log;
  a.audio->setWatcher(&log);
  AudioSource* door = a.source("Door", "tone16");
  door->volume = 0.5f;
  door->loop = true;
  door->play();
  door->playOneShot(a.audio->clip("tone.ogg"), 0.5f);
  door->stop();
  a.source("Bare")->play();  // no clip: nothing started
  ASSERT_EQ(log.starts.size(), 2u);
  EXPECT_EQ(log.starts[0].clip, "tone16.wav");
  EXPECT_TRUE(log.starts[0].loop);
  EXPECT_EQ(log.starts[1].clip, "tone.ogg");
  EXPECT_FLOAT_EQ(log.starts[1].volume, 0.25f);
  EXPECT_FALSE(log.starts[1].loop);
  a.audio->setWatcher(nullptr);
  door->play();
  EXPECT_EQ(log.starts.size(), 2u);
}

// The player's volumes: master times music for music sources, master times
// effects for the rest; they reach sounds already playing within a frame,
// and the trace carries the volume heard.
TEST(AudioSource, ThePlayersVolumesScaleMusicAndEffectsAsHeardAndAsTraced) {
  AudioWorld a;
  AudioSource* theme = a.source("Theme", "tone16");
  theme->music = true;
  theme->loop = true;
  theme->volume = 0.5f;
  AudioSource* door = a.source("Door", "tone.ogg");
  door->loop = true;
  theme->play();
  door->play();
  a.w.frames(1);
  RecordingAudioBackend& rec = recorder(a);
  const AudioClip& themeClip = *theme->clip.get();
  const AudioClip& doorClip = *door->clip.get();
  EXPECT_FLOAT_EQ(rec.playingParams(themeClip)->volume, 0.5f);

  a.audio->setVolumes(0.5f, 0.4f, 0.8f);
  a.w.frames(1);
  EXPECT_FLOAT_EQ(rec.playingParams(themeClip)->volume, 0.5f * 0.5f * 0.4f) << "music: master x music";
  EXPECT_FLOAT_EQ(rec.playingParams(doorClip)->volume, 0.5f * 0.8f) << "effects: master x effects";
  EXPECT_FLOAT_EQ(theme->volume, 0.5f) << "the source keeps its own volume";

  a.trace.events.clear();
  door->playOneShot(a.audio->clip("tone16"), 0.5f);
  theme->stop();
  ASSERT_EQ(a.trace.events.size(), 2u);
  expectEvent(a.trace.events[0], "oneshot", "Door", "tone16.wav", 0.5f * 0.5f * 0.8f, 1.0f);
  expectEvent(a.trace.events[1], "stop", "Theme", "tone16.wav", 0.5f * 0.5f * 0.4f, 1.0f);

  // Out-of-range volumes are held to 0..1; back at 1 every sound is its own volume again.
  a.audio->setVolumes(7.0f, -1.0f, 1.0f);
  EXPECT_FLOAT_EQ(a.audio->gain(true), 0.0f);
  EXPECT_FLOAT_EQ(a.audio->gain(false), 1.0f);
  a.audio->setVolumes(1.0f, 1.0f, 1.0f);
  a.w.frames(1);
  EXPECT_FLOAT_EQ(rec.playingParams(doorClip)->volume, 1.0f);
  EXPECT_TRUE(a.w.errors.empty());
}

// Sounds made by things happening rather than by a rule: the sounds an
// animation clip carries, played as its playback passes them, and a sound
// for each object joining or leaving a parent (a hand taking an item).
#include <gtest/gtest.h>

#include "anim/AnimTestSupport.h"
#include "audio/AudioTestKit.h"
#include "platform/audio/ChildSounds.h"

using namespace zirna;
using test::AudioWorld;

namespace {

std::vector<std::string> oneShots(const test::AudioTrace& t) {
  std::vector<std::string> out;
  for (const auto& e : t.events)
    if (e.value("op", "") == "oneshot") out.push_back(e.value("source", "") + " " + e.value("clip", ""));
  return out;
}

using Sounds = std::vector<std::string>;

}  // namespace

TEST(Foley, AClipsSoundsPlayAsItsPlaybackPassesThem) {
  test::TempAssets files;
  std::filesystem::create_directory_symlink(ZIRNA_TEST_DIR "/fixtures/sounds", files.root() + "/sounds");
  // A drawer: a slide as it starts to open and a knock at its end.
  files.write("drawer", R"({"format": "zirna-controller/1",
    "parameters": [{"name": "open", "type": "trigger"}, {"name": "close", "type": "trigger"}],
    "states": [{"name": "shut"},
               {"name": "opening", "clip": {"length": 0.5, "tracks": [{"property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}]}],
                 "sounds": [{"t": 0, "clip": "tone16"}, {"t": 0.5, "clip": "tone", "volume": 0.5}]}},
               {"name": "out"}],
    "default": "shut",
    "transitions": [{"from": "shut", "to": "opening", "conditions": [{"param": "open", "op": "if"}]},
                    {"from": "opening", "to": "out", "exitTime": 1},
                    {"from": "out", "to": "shut", "conditions": [{"param": "close", "op": "if"}]}]})");
  // A clock: a tick every lap of a looping clip.
  files.write("tick", R"({"format": "zirna-clip/1", "length": 1, "wrap": "loop",
    "tracks": [{"property": "localScale", "keys": [{"t": 0, "v": [1, 1, 1]}]}],
    "sounds": [{"t": 0.25, "clip": "tone8_stereo"}]})");
  AudioWorld a(AudioBackendKind::Recording, {}, registerAnimClasses, files.root());
  AnimSystem::install(*a.w);

  GameObject* drawer = a.w->createObject("Drawer");
  drawer->addComponent<AudioSource>();
  auto* anim = drawer->addComponent<Animator>();
  anim->setController("drawer");
  GameObject* clock = a.w->createObject("Clock");
  clock->addComponent<AudioSource>();
  auto* ticks = clock->addComponent<Animation>();
  ticks->clips = {"tick"};
  GameObject* mute = a.w->createObject("Mute");  // no audio source: silent, no error
  mute->addComponent<Animator>()->setController("drawer");
  a.w.frames(5);
  EXPECT_TRUE(oneShots(a.trace).empty()) << "nothing plays at rest";

  anim->setTrigger(Name("open"));
  mute->getComponent<Animator>()->setTrigger(Name("open"));
  a.w.frames(1);
  EXPECT_EQ(oneShots(a.trace), (Sounds{"Drawer tone16.wav"})) << "the start sounds in the frame the state is entered";
  a.w.frames(28);  // 29/60 s in: the end not yet reached
  EXPECT_EQ(oneShots(a.trace).size(), 1u);
  a.w.frames(2);
  EXPECT_EQ(oneShots(a.trace), (Sounds{"Drawer tone16.wav", "Drawer tone.ogg"}));
  EXPECT_FLOAT_EQ(a.trace.events.back().value("volume", 0.0f), 0.5f);
  a.w.frames(30);
  EXPECT_EQ(oneShots(a.trace).size(), 2u) << "each sound once";

  a.trace.events.clear();
  ASSERT_TRUE(ticks->play("tick"));
  a.w.seconds(2.5);  // laps at 0.25, 1.25 and 2.25 s
  EXPECT_EQ(oneShots(a.trace), (Sounds{"Clock tone8_stereo.wav", "Clock tone8_stereo.wav", "Clock tone8_stereo.wav"}));
  a.w->setTimeScale(0.0f);
  a.w.seconds(2);
  EXPECT_EQ(oneShots(a.trace).size(), 3u) << "held at time scale 0";
  EXPECT_TRUE(a.w.errors.empty()) << a.w.errors.front();
}

TEST(Foley, ObjectsJoiningAndLeavingAParentAreHeard) {
  AudioWorld a;
  GameObject* hand = a.w->createObject("Hand");
  hand->addComponent<AudioSource>();
  auto* sounds = hand->addComponent<ChildSounds>();
  sounds->added = a.audio->clip("tone16");
  sounds->removed = a.audio->clip("tone");
  GameObject* held = a.w->createObject("Ring", hand);  // there from the start: no sound
  GameObject* key = a.w->createObject("Key");
  GameObject* cup = a.w->createObject("Cup");
  a.w.frames(2);
  EXPECT_TRUE(oneShots(a.trace).empty());

  key->setParent(hand, true);
  a.w.frames(1);
  EXPECT_EQ(oneShots(a.trace), (Sounds{"Hand tone16.wav"}));
  a.w.frames(3);
  EXPECT_EQ(oneShots(a.trace).size(), 1u) << "once per change";

  // Swapped in one frame: the count stays, both are heard.
  a.trace.events.clear();
  key->setParent(nullptr, true);
  cup->setParent(hand, true);
  a.w.frames(1);
  EXPECT_EQ(oneShots(a.trace), (Sounds{"Hand tone.ogg", "Hand tone16.wav"}));

  a.trace.events.clear();
  a.w->destroy(held);
  a.w.frames(2);
  EXPECT_EQ(oneShots(a.trace), (Sounds{"Hand tone.ogg"})) << "a child destroyed has left";
  EXPECT_TRUE(a.w.errors.empty());
}

// The opening cut-scene on the story fixture: its eight steps at their
// times in game time, the door opening 10.3 s and closing 12.75 s after the
// level starts, and the first shot's playback speed kept after the end.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/scene/TimedMessage.h"
#include "story/StoryRig.h"

namespace zirna::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// The level starts with its first frame (the scene loads before it).
constexpr double kStart = kFrame;

TEST(CutScene, ItsStepsFallAtTheirTimesAndTheDoorOpensAt10_3AndClosesAt12_75) {
  StoryRig rig;
  rig.seconds(13.5);
  struct Step {
    const char* object;
    const char* op;
    const char* name;
    nlohmann::ordered_json value;
    double at;
  };
  const Step steps[] = {
      {"Skit/Shot1", "bool", "idle", true, 3.45},
      {"Skit/Shot1", "bool", "walk", true, 3.75},
      {"Skit/Shot1", "speed", "", 0.5, 3.75},
      {"Skit/Shot1", "speed", "", 0.9, 5.2},
      {"Skit/Shot2", "bool", "idle", true, 9.3},
      {"Skit/Door", "trigger", "open", true, 10.3},
      {"Skit/Shot2", "trigger", "open", true, 10.3},
      {"Skit/Shot2", "bool", "walk", true, 11.45},
      {"Skit/Door", "trigger", "close", true, 12.75},
  };
  for (const Step& s : steps) {
    double at = -1;
    for (const Recorded* e : rig.events("anim", s.object)) {
      if (e->fields["op"] != s.op) continue;
      if (*s.name && e->fields["name"] != s.name) continue;
      if (s.value.is_number() ? std::abs(e->fields["value"].get<double>() - s.value.get<double>()) > 1e-6
                              : e->fields["value"] != s.value)
        continue;
      at = e->gameTime;
      break;
    }
    EXPECT_NEAR(at - kStart, s.at, 1e-6) << s.object << " " << s.op << " " << s.name;
  }
  // The door's two sounds on "SFX", with the door.
  const std::vector<double> shots = rig.trace.oneShots("SFX");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NEAR(shots[0] - kStart, 10.3, 1e-6);
  EXPECT_NEAR(shots[1] - kStart, 12.75, 1e-6);
  EXPECT_EQ(rig.events("audio", "SFX")[0]->fields["clip"], "door_open.ogg");
  EXPECT_EQ(rig.events("audio", "SFX")[1]->fields["clip"], "door_close.ogg");
  EXPECT_FLOAT_EQ(rig.obj("Skit/Shot1")->getComponent<Animator>()->speed(), 0.9f) << "kept after the end";
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(CutScene, APauseHoldsIt) {
  StoryRig rig;
  rig.seconds(5.0);
  rig.press("Y");  // pause
  rig.seconds(2.0);
  rig.press("Y");
  rig.seconds(8.0);
  EXPECT_NEAR(rig.firstAt("anim", "Skit/Door", "name", "open") - kStart, 10.3, 1e-6) << "in game time";
  uint64_t openFrame = 0;
  for (const Recorded* e : rig.events("anim", "Skit/Door"))
    if (e->fields["name"] == "open") openFrame = e->frame;
  EXPECT_EQ(openFrame, 1u + 618u + 120u) << "two seconds later on the clock";
}

// The hand-over as a level wires it: a timed message on "Skit" sends
// "StartNight" to the level script as the cut-scene ends; nightfall then
// removes "Skit" a second later.
TEST(CutScene, HandsOverToNightfallAtItsEnd) {
  StoryRig rig;
  auto* handover = rig.obj("Skit")->addComponent<TimedMessage>();
  handover->target = rig.obj("Manager");
  handover->message = "StartNight";
  handover->delay = 12.75f;
  rig.seconds(12.7);
  EXPECT_FALSE(rig.one->startedNight);
  rig.seconds(0.1);
  EXPECT_TRUE(rig.one->startedNight);
  EXPECT_NEAR(rig.firstAt("audio", "Manager", "clip", "theme.ogg") - kStart, 12.75, 1e-6);
  rig.seconds(1.0);
  EXPECT_EQ(rig.obj("Skit"), nullptr);
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

}  // namespace
}  // namespace zirna::test

// Two fingers through the in-game screen, the game run headless with
// --touch as on a phone: one walks on the movement pad, the other looks on
// the look area, both at once; the pad's knob follows the walking finger
// and springs back when it lifts.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/RunnerKit.h"

using namespace zirna::test;

namespace {

double at(const Json& v, int i) { return v[i].get<double>(); }

TEST(TouchPlay, TwoFingersWalkAndLookTogetherInTheTestRoom) {
  fs::path dir = tmp("touch-two");
  fs::create_directories(dir);
  // A 2400 x 1080 phone: the pad bottom left, the look area right of x = 720.
  std::ofstream(dir / "two.jsonl")
      << R"({"do": "finger", "id": 0, "phase": "began", "path": "Canvas/Controls/Joystick", "at": 0.5})" "\n"
      << R"({"do": "finger", "id": 1, "phase": "began", "position": [1600, 500]})" "\n"
      << R"({"do": "wait", "seconds": 0.1})" "\n"
      << R"({"do": "finger", "id": 0, "phase": "moved", "path": "Canvas/Controls/Joystick", "offset": [0, 150]})" "\n"
      << R"({"do": "finger", "id": 1, "phase": "moved", "position": [1660, 500]})" "\n"
      << R"({"do": "wait", "seconds": 1})" "\n"
      << R"({"do": "dump", "file": "held.json"})" "\n"
      << R"({"do": "finger", "id": 0, "phase": "ended", "path": "Canvas/Controls/Joystick", "offset": [0, 150]})" "\n"
      << R"({"do": "finger", "id": 1, "phase": "ended", "position": [1660, 500]})" "\n"
      << R"({"do": "wait", "seconds": 0.1})" "\n"
      << R"({"do": "quit"})" "\n";
  Result r = run("--touch --size 2400x1080 --scene TestRoom --script two.jsonl --trace trace.jsonl --dump end.json", dir,
                 ZIRNA_ASSET_DIR);
  ASSERT_EQ(r.status, 0) << r.out;
  for (const Json& e : lines(dir / "trace.jsonl")) EXPECT_NE(e["ev"], "error") << e.dump();

  const Json held = readJson(dir / "held.json"), end = readJson(dir / "end.json");
  const Json* pad = objectAt(held, "Canvas/Controls/Joystick");
  const Json* knob = objectAt(held, "Canvas/Controls/Joystick/Knob");
  ASSERT_TRUE(pad && knob);
  EXPECT_EQ(held["statics"]["TouchZone.hold"], true) << "walking holds";
  EXPECT_EQ(held["statics"]["TouchZone.inZone"], true);
  const Json* zone = fieldsOf(*pad, "TouchZone");
  ASSERT_TRUE(zone);
  EXPECT_EQ((*zone)["android"], true) << "--touch plays with fingers";
  // The knob is on the walking finger, 150 pixels above the pad's centre.
  const Json* rest = fieldsOf(*knob, "ImgFollow");
  ASSERT_TRUE(rest);
  EXPECT_NEAR(at((*knob)["position"], 0), at((*rest)["v"], 0), 1e-3);
  EXPECT_NEAR(at((*knob)["position"], 1), at((*rest)["v"], 1) + 150.0, 1e-3);

  // Started at (0, 1.15, -4) facing +z: turned right and walked forward, at once.
  const Json* player = nullptr;
  for (const Json& o : end["objects"])
    if (o["tag"] == "Player") player = &o;
  ASSERT_TRUE(player);
  EXPECT_GT(at((*player)["position"], 2), -3.5) << (*player)["position"].dump();
  EXPECT_GT(at((*player)["position"], 0), 0.0) << "forward is to the right once turned";
  EXPECT_GT(at((*player)["rotation"], 1), 2.0) << "the look finger turned the body";
  EXPECT_LT(at((*player)["rotation"], 1), 30.0);

  // Both lifted: the flags are down and the knob is home.
  EXPECT_EQ(end["statics"]["TouchZone.hold"], false);
  EXPECT_EQ(end["statics"]["TouchZone.inZone"], false);
  const Json* knobEnd = objectAt(end, "Canvas/Controls/Joystick/Knob");
  ASSERT_TRUE(knobEnd);
  EXPECT_NEAR(at((*knobEnd)["position"], 1), at((*rest)["v"], 1), 1e-3);
}

}  // namespace

namespace {

// The arranging panel from the pause screen, played with a finger: the
// jump button dragged, the layout mirrored, DONE; the next start has it.
TEST(TouchPlay, ControlsArrangedFromThePauseScreenAreThereAtTheNextStart) {
  fs::path dir = tmp("touch-arrange");
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "arrange.jsonl")
      << R"({"do": "key", "key": "Y", "at": 0.5})" "\n"
      << R"({"do": "wait", "seconds": 0.1})" "\n"
      << R"({"do": "click", "path": "Canvas/PauseScreen/Arrange"})" "\n"
      << R"({"do": "wait", "seconds": 0.1})" "\n"
      << R"({"do": "finger", "id": 0, "phase": "began", "path": "Canvas/Controls/Jump"})" "\n"
      << R"({"do": "wait", "seconds": 0.05})" "\n"
      << R"({"do": "finger", "id": 0, "phase": "moved", "path": "Canvas/Controls/Jump", "offset": [-200, 100]})" "\n"
      << R"({"do": "wait", "seconds": 0.05})" "\n"
      << R"({"do": "finger", "id": 0, "phase": "ended", "position": [10, 10]})" "\n"
      << R"({"do": "click", "path": "Canvas/Arrange/Mirror"})" "\n"
      << R"({"do": "click", "path": "Canvas/Arrange/Done"})" "\n"
      << R"({"do": "wait", "seconds": 0.1})" "\n"
      << R"({"do": "dump", "file": "arranged.json"})" "\n"
      << R"({"do": "quit"})" "\n";
  const std::string args = "--touch --size 2400x1080 --scene TestRoom --trace trace.jsonl ";
  Result r = run(args + "--script arrange.jsonl", dir, ZIRNA_ASSET_DIR);
  ASSERT_EQ(r.status, 0) << r.out;
  for (const Json& e : lines(dir / "trace.jsonl")) EXPECT_NE(e["ev"], "error") << e.dump();
  const Json arranged = readJson(dir / "arranged.json");
  const Json* jump = objectAt(arranged, "Canvas/Controls/Jump");
  const Json* pause = objectAt(arranged, "Canvas/PauseScreen");
  ASSERT_TRUE(jump && pause);
  EXPECT_EQ((*pause)["active"], true) << "back on the pause screen";
  const Json jumpRect = *fieldsOf(*jump, "UiRect");
  // Bottom right at (-80, 60) from the corner; dragged 200 px left and 100 up (a canvas unit is 1.118 px), then mirrored.
  EXPECT_NEAR(at(jumpRect["anchoredPosition"], 0), 80.0 + 200.0 / std::sqrt(1.25), 0.5) << jumpRect.dump();
  EXPECT_NEAR(at(jumpRect["anchoredPosition"], 1), 60.0 + 100.0 / std::sqrt(1.25), 0.5);
  EXPECT_EQ(at(jumpRect["anchorMin"], 0), 0.0) << "on the left";

  Result again = run(args + "--frames 5 --dump again.json", dir, ZIRNA_ASSET_DIR);
  ASSERT_EQ(again.status, 0) << again.out;
  const Json again2 = readJson(dir / "again.json");
  const Json* jump2 = objectAt(again2, "Canvas/Controls/Jump");
  ASSERT_TRUE(jump2);
  EXPECT_EQ(*fieldsOf(*jump2, "UiRect"), jumpRect);
}

}  // namespace

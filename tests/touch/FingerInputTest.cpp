// Fingers from the script: the verb's checks when the script is read, and
// the touches it puts on the screen, by position or on an on-screen object.
#include <gtest/gtest.h>

#include "platform/runner/Script.h"
#include "platform/runner/ScriptRunner.h"
#include "ui/UiTestKit.h"

using namespace zirna;
using zirna::test::UiWorld;

namespace {

// The first test reads one-line scripts and checks which finger commands are refused, and with
// what words. The second plays a longer script on a UI scene, frame by frame, and compares the
// touches it makes, the axes the on-screen controls draw from them and the errors it logs. Both
// hand text to Script::parse; only the second goes on to a ScriptRunner, which puts the touches
// into the world's input.
TEST(FingerScript, BadFingersAreRefusedWhenTheScriptIsRead) {
  struct Case {
    const char* line;
    const char* says;  // empty: accepted
  };
  // The rows sit on both sides of each limit: ids 0 and 99 pass while 100, -1 and 1.5 do not, a
  // position has exactly two numbers, and either a position or a path is given, not both. 1e30 is
  // a valid number but no screen pixel.
  const Case cases[] = {
      {R"({"do": "finger", "id": 0, "phase": "began", "position": [10, 20]})", ""},
      {R"({"do": "finger", "id": 99, "phase": "cancelled", "path": "Canvas/Stick", "offset": [5, -5]})", ""},
      {R"({"do": "finger", "id": 1, "phase": "stationary", "position": [0, 0]})", ""},
      {R"({"do": "finger", "phase": "began", "position": [10, 20]})", "\"finger\" needs \"id\""},
      {R"({"do": "finger", "id": 100, "phase": "began", "position": [10, 20]})", "\"id\": expected a whole number from 0 to 99"},
      {R"({"do": "finger", "id": 1.5, "phase": "began", "position": [10, 20]})", "\"id\": expected a whole number"},
      {R"({"do": "finger", "id": -1, "phase": "began", "position": [10, 20]})", "\"id\": expected a whole number"},
      {R"({"do": "finger", "id": 0, "phase": "lifted", "position": [10, 20]})", "\"phase\": expected \"began\""},
      {R"({"do": "finger", "id": 0, "phase": "began"})", "\"finger\" needs either \"position\" or \"path\""},
      {R"({"do": "finger", "id": 0, "phase": "began", "position": [1, 2], "path": "Canvas"})", "\"finger\" needs either"},
      {R"({"do": "finger", "id": 0, "phase": "began", "position": [1, 2, 3]})", "\"position\": expected [x, y] screen pixels"},
      {R"({"do": "finger", "id": 0, "phase": "began", "position": [1e30, 2]})", "\"position\": expected [x, y]"},
  };
  for (const Case& c : cases) {
    Script s;
    std::string err;
    const bool ok = s.parse(c.line, "f.jsonl", err);
    if (!*c.says) {
      EXPECT_TRUE(ok) << c.line << ": " << err;
    } else {
      EXPECT_FALSE(ok) << c.line;
      // The file name and line number come first, and says must follow directly; it may be just
      // the beginning of the message.
      EXPECT_NE(err.find(std::string("f.jsonl:1: ") + c.says), std::string::npos) << c.line << ": " << err;
    }
  }
}

TEST(FingerScript, TwoFingersLandMoveAndLiftOnTheScreen) {
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  Script s;
  std::string err;
  // The waits of 0.01 s are shorter than a frame of 1/60 s, so each group of commands lands in the
  // next frame. Each wait counts from the frame that reached it; counted from the start, the last
  // group would be due at 0.03 and fall into the third frame, at 0.033.
  ASSERT_TRUE(s.parse(R"({"do": "finger", "id": 0, "phase": "began", "path": "Canvas/Stick"}
{"do": "finger", "id": 1, "phase": "began", "position": [1500, 600]}
{"do": "wait", "seconds": 0.01}
{"do": "finger", "id": 0, "phase": "moved", "path": "Canvas/Stick", "offset": [150, 0]}
{"do": "finger", "id": 1, "phase": "moved", "position": [1540, 580]}
{"do": "wait", "seconds": 0.01}
{"do": "finger", "id": 0, "phase": "ended", "path": "Canvas/Stick"}
{"do": "finger", "id": 1, "phase": "cancelled", "position": [1540, 580]}
{"do": "finger", "id": 2, "phase": "moved", "position": [1, 1]}
{"do": "wait", "seconds": 0.01}
{"do": "finger", "id": 3, "phase": "began", "position": [1, 1]}
{"do": "finger", "id": 3, "phase": "began", "position": [1, 1]}
{"do": "finger", "id": 0, "phase": "began", "path": "Nowhere"}
)",
                      "two.jsonl", err))
      << err;
  ScriptRunner run(*u.w, u.input, nullptr, s);
  double now = 0.0;
  std::vector<std::vector<Touch>> seen;
  float moveX = 0.0f, lookX = 0.0f;
  for (int i = 0; i < 4; ++i) {
    u.input.beginFrame();
    run.runDue(now);
    // Copied before the world steps, because the next beginFrame moves the touches on.
    seen.push_back(u.input.touches());
    u->step(1.0 / 60.0);
    now += 1.0 / 60.0;
    // Read after the step of the second frame, the one in which both fingers move, since the
    // controls turn touches into axes during the step.
    if (i == 1) moveX = u.input.axis(Name("Horizontal")), lookX = u.input.axis(Name("Mouse X"));
  }
  const Vec2 stick = u.centre("Canvas/Stick");
  ASSERT_EQ(seen[0].size(), 2u);
  EXPECT_EQ(seen[0][0].position, stick);
  EXPECT_EQ(seen[0][0].phase, TouchPhase::Began);
  EXPECT_EQ(seen[0][1].position, Vec2(1500, 600));
  ASSERT_EQ(seen[1].size(), 2u);
  EXPECT_EQ(seen[1][0].phase, TouchPhase::Moved);
  EXPECT_EQ(seen[1][0].delta, Vec2(150, 0));
  // From (1500, 600) to (1540, 580).
  EXPECT_EQ(seen[1][1].delta, Vec2(40, -20));
  // A lifted or cancelled finger is still listed in the frame it ends, and gone in the next.
  ASSERT_EQ(seen[2].size(), 2u);
  EXPECT_EQ(seen[2][0].phase, TouchPhase::Ended);
  EXPECT_EQ(seen[2][1].phase, TouchPhase::Canceled);
  // The move of finger 2, the second landing of finger 3 and the unknown path add no touch.
  ASSERT_EQ(seen[3].size(), 1u);
  EXPECT_EQ(seen[3][0].id, 3);
  // The joystick and the look pad took a finger each, as on a phone.
  EXPECT_EQ(moveX, 1.0f);
  EXPECT_GT(lookX, 0.0f);
  // In script order; a command that fails logs its line and the script goes on.
  ASSERT_EQ(u.w.errors.size(), 3u) << ::testing::PrintToString(u.w.errors);
  EXPECT_NE(u.w.errors[0].find("finger 2 is not down"), std::string::npos) << u.w.errors[0];
  EXPECT_NE(u.w.errors[1].find("finger 3 is already down"), std::string::npos) << u.w.errors[1];
  EXPECT_NE(u.w.errors[2].find("no object at path \"Nowhere\""), std::string::npos) << u.w.errors[2];
}

}  // namespace

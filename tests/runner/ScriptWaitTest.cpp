// The script's waits: by real seconds, by frames and by game time, with
// frames as a loaded machine gives them (long, uneven, the game clock
// capped) and a slowed game; and the wait lines the script refuses.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/runner/Script.h"
#include "platform/runner/ScriptRunner.h"
#include "support/TestWorld.h"

using namespace zirna;

namespace {

// Notes the frame each "Mark" message arrives in.
struct Marks : Component {
  std::vector<uint64_t> frames;
  void Mark() { frames.push_back(world().time().frameCount()); }
};

void reg(ClassRegistry& r) { r.add<Marks>("Marks").op<&Marks::Mark>("Mark"); }

// Runs `script` (a mark, a wait, a mark) over frames of the given lengths,
// as the game does: the clock moves, the due commands run, the frame runs.
std::vector<uint64_t> marksOver(const std::string& wait, const std::vector<double>& frames, float timeScale = 1.0f) {
  test::TestWorld w(reg);
  auto* marks = w->createObject("M")->addComponent<Marks>();
  w->setTimeScale(timeScale);
  Input input;
  Script s;
  std::string err;
  const std::string mark = R"({"do": "message", "path": "M", "name": "Mark"})";
  EXPECT_TRUE(s.parse(mark + "\n" + wait + "\n" + mark + "\n", "w.jsonl", err)) << err;
  ScriptRunner runner(*w, input, nullptr, std::move(s));
  double now = 0.0;
  for (double dt : frames) {
    w->beginFrame(dt);
    runner.runDue(now);
    w->runFrame();
    now += dt;
  }
  return marks->frames;
}

TEST(ScriptWait, FramesAndGameTimeWaitTheSameHoweverLongTheFramesAre) {
  const std::vector<double> even(120, 1.0 / 60.0);
  // A loaded window: a first frame of a second (loading), then uneven ones.
  std::vector<double> loaded = {1.0, 0.5, 0.02, 0.4, 0.1};
  for (int i = 0; i < 100; ++i) loaded.push_back(i % 2 ? 0.05 : 0.2);
  struct Case {
    const char* wait;
    const std::vector<double>& frames;
    float scale;
    std::vector<uint64_t> marks;
  } cases[] = {
      // Real seconds: the frame that starts at or after them.
      {R"({"do": "wait", "seconds": 0.5})", even, 1, {1, 31}},
      {R"({"do": "wait", "seconds": 0.5})", loaded, 1, {1, 2}},
      // Frames: always that many frames later.
      {R"({"do": "wait", "frames": 1})", even, 1, {1, 2}},
      {R"({"do": "wait", "frames": 3})", loaded, 1, {1, 4}},
      // Game time played by the frames run since the wait, its own included:
      // a long frame plays 1/3 s at most, so 0.5 s take the loaded frames 1
      // and 2 although the first alone lasts a second; and the rest runs
      // after them, not in the frame whose long step is still to be played.
      {R"({"do": "wait", "game_seconds": 0.5})", even, 1, {1, 31}},
      {R"({"do": "wait", "game_seconds": 0.5})", loaded, 1, {1, 3}},
      {R"({"do": "wait", "game_seconds": 1.2})", loaded, 1, {1, 7}},
      {R"({"do": "wait", "game_seconds": 0.5})", even, 0.5f, {1, 61}},
      {R"({"do": "wait", "game_seconds": 0})", even, 1, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wait) + (&c.frames == &even ? " even" : " loaded") + " scale " + std::to_string(c.scale));
    EXPECT_EQ(marksOver(c.wait, c.frames, c.scale), c.marks);
  }
}

TEST(ScriptWait, PausedGameTimeHoldsTheScriptWhileRealSecondsGoOn) {
  const std::vector<double> even(120, 1.0 / 60.0);
  EXPECT_EQ(marksOver(R"({"do": "wait", "game_seconds": 0.1})", even, 0.0f), (std::vector<uint64_t>{1}));
  EXPECT_EQ(marksOver(R"({"do": "wait", "seconds": 0.1})", even, 0.0f), (std::vector<uint64_t>{1, 7}));
}

TEST(ScriptWait, BadWaitsAreRefusedWhenTheScriptIsRead) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {R"({"do": "wait"})", "\"wait\" needs one of \"seconds\", \"frames\" or \"game_seconds\""},
      {R"({"do": "wait", "seconds": 1, "frames": 2})", "\"wait\" needs one of"},
      {R"({"do": "wait", "frames": 0})", "\"frames\": expected a whole number from 1 to 10000000"},
      {R"({"do": "wait", "frames": 2.5})", "\"frames\": expected a whole number"},
      {R"({"do": "wait", "frames": 1e8})", "\"frames\": expected a whole number"},
      {R"({"do": "wait", "game_seconds": -1})", "\"game_seconds\": expected a number >= 0"},
      {R"({"do": "wait", "seconds": -0.5})", "\"seconds\": expected a number >= 0"},
      {R"({"do": "wait", "game_seconds": "1"})", "\"game_seconds\": expected number"},
  };
  for (const Case& c : cases) {
    Script s;
    std::string err;
    EXPECT_FALSE(s.parse(c.line, "w.jsonl", err)) << c.line;
    EXPECT_NE(err.find(std::string("w.jsonl:1: ") + c.says), std::string::npos) << c.line << ": " << err;
  }
}

}  // namespace

// The headless game on the story fixtures: the menu's PLAY button starts
// the level "1", the switches set by the script and shown in the dump, and
// the lose ending back to the menu 10 s later, a 2-s pause included.
#include <gtest/gtest.h>

#include "runner/RunnerKit.h"
#include "story/StoryRig.h"

namespace zirna::test {
namespace {

TEST(StoryRunner, FromTheMenuIntoTheLevelWithTheSwitchesSetAndBackFromAnEnding) {
  const fs::path dir = tmp("story-switches");
  fs::remove_all(dir);
  auto [status, out] = run("--scene Menu --script '" ZIRNA_TEST_DIR
                           "/e2e/story-switches.jsonl' --trace trace.jsonl",
                           dir, storyAssets());
  ASSERT_EQ(status, 0) << out;

  std::vector<std::pair<long, std::string>> scenes;
  long loseAt = -1;
  bool removed = false, dayLook = false;
  for (const Json& e : lines(dir / "trace.jsonl")) {
    const std::string ev = e["ev"];
    if (ev == "scene") scenes.emplace_back(e["frame"].get<long>(), e["name"].get<std::string>());
    if (ev == "audio" && e["source"] == "SFX" && e["clip"] == "door_open2.ogg") loseAt = e["frame"];
    if (ev == "log" && e["msg"] == "not krothk") removed = true;
    if (ev == "render" && e["op"] == "fog" && e["value"] == false) dayLook = true;
    EXPECT_NE(ev, "error") << e.dump();
  }
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_EQ(scenes[0].second, "Menu");
  EXPECT_EQ(scenes[1].second, "1") << "the PLAY button";
  EXPECT_EQ(scenes[2].second, "Menu") << "the ending";
  EXPECT_FALSE(removed) << "the night content stays with the switch on";
  EXPECT_TRUE(dayLook) << "day: no fog";
  ASSERT_GT(loseAt, 0);
  EXPECT_EQ(scenes[2].first - loseAt, 600 + 120) << "10 s of game time and the 2 s paused";

  const Json level = readJson(dir / "level.json");
  EXPECT_EQ(level["scene"], "1");
  EXPECT_EQ(level["statics"]["Krothable.krothabke"], true);
  EXPECT_EQ(level["statics"]["ZirnChanger.zirnabke"], true);
  EXPECT_EQ(level["statics"]["One.nightTime"], false);
  EXPECT_NE(objectAt(level, "brom"), nullptr);
  const Json* manager = objectAt(level, "Manager");
  ASSERT_NE(manager, nullptr);
  const Json* one = fieldsOf(*manager, "One");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->at("rigidbodies").size(), 8u);
  EXPECT_EQ(one->at("auds")["object"], "AUDCLIPS(Clone)");
}

}  // namespace
}  // namespace zirna::test

// The caption and comfort options played headless on the game's ChaseRoom:
// stored at their defaults they change nothing of the chase's trace; turned
// on, the old woman's steps are told as she comes, ahead while the player
// faces her and behind once he turns his back, the red flash of a strike
// rises gently and the scream is held down.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/prefs/PrefsStore.h"
#include "runner/RunnerKit.h"

namespace {

using namespace zirna::test;

void store(const fs::path& dir, const std::vector<std::pair<const char*, double>>& options) {
  zirna::PrefsStore prefs(dir / "data");
  for (const auto& [key, v] : options) {
    const std::string k = key;
    if (k == "captionOpacity" || k == "screamCap")
      prefs.setFloat(key, static_cast<float>(v));
    else
      prefs.setInt(key, static_cast<int>(v));
  }
}

Result chase(const fs::path& dir, const std::string& script) {
  return run("--scene ChaseRoom --script '" + script + "' --trace trace.jsonl", dir, ZIRNA_ASSET_DIR);
}

TEST(CaptionOptionsRun, StoredAtTheirDefaultsTheChaseTracesTheSame) {
  const std::string script = ZIRNA_TEST_DIR "/e2e/enemy-chase.jsonl";
  const fs::path plain = tmp("caption-defaults-none"), stored = tmp("caption-defaults-stored");
  fs::remove_all(plain);
  fs::remove_all(stored);
  store(stored, {{"soundCaptions", 0}, {"captionSize", 1}, {"captionOpacity", 0.88}, {"reduceFlashes", 0},
                 {"screamCap", 1.0}});
  for (const fs::path& d : {plain, stored}) {
    const Result r = chase(d, script);
    ASSERT_EQ(r.status, 0) << r.out;
  }
  const std::string a = slurp(plain / "trace.jsonl"), b = slurp(stored / "trace.jsonl");
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.find("sound_caption"), std::string::npos);
  EXPECT_EQ(a.find("Canvas/SoundCaption"), std::string::npos);
}

TEST(CaptionOptionsRun, HerStepsAreToldAheadThenBehindAndTheStrikeIsGentle) {
  const fs::path dir = tmp("caption-chase");
  fs::remove_all(dir);
  fs::create_directories(dir);
  store(dir, {{"soundCaptions", 1}, {"reduceFlashes", 1}, {"screamCap", 0.5}});
  {
    std::ofstream s(dir / "turn.jsonl");
    s << R"({"do": "teleport", "position": [-2, 1.15, -5], "at": 0.1})" "\n"
      << R"({"do": "look_at", "path": "Zirna"})" "\n"
      << R"({"do": "look_at", "path": "Walls/South", "at": 2.5})" "\n"
      << R"({"do": "call", "path": "Player", "component": "Player", "op": "RecieveHit", "at": 3.0})" "\n"
      << R"({"do": "dump", "file": "struck.json", "at": 3.1})" "\n"
      << R"({"do": "quit", "at": 9.5})" "\n";
  }
  const Result r = chase(dir, (dir / "turn.jsonl").string());
  ASSERT_EQ(r.status, 0) << r.out;

  std::vector<std::string> before, after;  // directions of her steps, before and after the turn
  std::vector<std::string> lines_;
  double screamVolume = -1;
  for (const Json& e : lines(dir / "trace.jsonl")) {
    const std::string ev = e["ev"];
    EXPECT_NE(ev, "error") << e.dump();
    if (ev == "sound_caption" && e["id"] == "steps") {
      EXPECT_EQ(e["source"], "Zirna/Feet");
      EXPECT_LE(e["distance"].get<double>(), 14.0);
      (e["t"].get<double>() < 2.5 ? before : after).push_back(e["direction"]);
    }
    if (ev == "text" && e["object"] == "Canvas/SoundCaption") lines_.push_back(e["value"]);
    if (ev == "audio" && e["op"] == "oneshot" && e["clip"] == "scream.ogg" && screamVolume < 0)
      screamVolume = e["volume"];
  }
  ASSERT_FALSE(before.empty()) << "her steps told while he faces her";
  EXPECT_EQ(before.front(), "ahead");
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back(), "behind") << "she comes up behind him";
  EXPECT_NE(std::find(lines_.begin(), lines_.end(), "Footsteps (behind)"), lines_.end());
  EXPECT_DOUBLE_EQ(screamVolume, 0.5);

  const Json struck = readJson(dir / "struck.json");
  const Json* blood = objectAt(struck, "Canvas/Blood");
  ASSERT_NE(blood, nullptr);
  for (const Json& c : blood->at("components")) {
    if (c["type"] != "Image") continue;
    EXPECT_LT(c["drawColor"][3].get<double>(), 0.3) << "the red still rising, never opaque";
  }
}

// Out of the back door with sound captions on: the ending shows the shed
// through its own camera with the player hidden, and is heard from there,
// so her breath as she comes out after him is still told with its side.
TEST(CaptionOptionsRun, TheBackDoorEndingIsHeardFromItsView) {
  const fs::path dir = tmp("caption-lose");
  fs::remove_all(dir);
  fs::create_directories(dir);
  store(dir, {{"soundCaptions", 1}});
  const Result r = run("--scene 1 --script '" ZIRNA_TEST_DIR "/e2e/house-lose.jsonl' --trace trace.jsonl", dir,
                       ZIRNA_ASSET_DIR);
  ASSERT_EQ(r.status, 0) << r.out;
  double lost = -1;
  int toldAfter = 0;
  for (const Json& e : lines(dir / "trace.jsonl")) {
    if (e["ev"] == "audio" && e["clip"] == "door_open2.ogg") lost = e["gt"].get<double>();
    if (lost < 0 || e["ev"] != "sound_caption" || e["source"] != "Zirna/Breath") continue;
    ++toldAfter;
    EXPECT_NE(e["direction"], "none") << e.dump();
    EXPECT_LE(e["distance"].get<double>(), 14.0);
  }
  ASSERT_GT(lost, 20.0) << "the ending began";
  EXPECT_GT(toldAfter, 0) << "her breath was told during the ending";
}

// The opening cut-scene, with the player switched off until nightfall, is
// heard from its own view: her breath upstairs is told at its distance from
// the view in the living room, not from where the player waits in the hall.
TEST(CaptionOptionsRun, TheOpeningIsHeardFromTheCutSceneView) {
  const fs::path dir = tmp("caption-opening");
  fs::remove_all(dir);
  fs::create_directories(dir);
  store(dir, {{"soundCaptions", 1}});
  std::ofstream(dir / "opening.jsonl") << R"({"do": "dump", "file": "start.json"})" << "\n"
                                       << R"({"do": "quit", "at": 0.5})" << "\n";
  const Result r = run("--scene 1 --script opening.jsonl --trace trace.jsonl", dir, ZIRNA_ASSET_DIR);
  ASSERT_EQ(r.status, 0) << r.out;
  double told = -1;
  for (const Json& e : lines(dir / "trace.jsonl"))
    if (e["ev"] == "sound_caption" && e["source"] == "Zirna/Breath" && told < 0) told = e["distance"].get<double>();
  ASSERT_GT(told, 0) << "her breath was told";
  const Json d = readJson(dir / "start.json");
  auto apart = [&](const char* a, const char* b) {
    const Json *p = objectAt(d, a), *q = objectAt(d, b);
    EXPECT_TRUE(p && q) << a << ", " << b;
    double sum = 0;
    for (int i = 0; p && q && i < 3; ++i) {
      const double k = (*p)["position"][i].get<double>() - (*q)["position"][i].get<double>();
      sum += k * k;
    }
    return std::sqrt(sum);
  };
  EXPECT_NEAR(told, apart("Zirna/Breath", "Skit/Cut/View"), 0.3);
  EXPECT_GT(std::abs(told - apart("Zirna/Breath", "Player/Camera")), 1.0) << "not from the player";
}

}  // namespace

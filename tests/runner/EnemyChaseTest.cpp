// tests/e2e/enemy-chase.jsonl on the game's ChaseRoom, played headless: the
// player waits south of a wall that is open only at its ends, the old woman
// starts north of it, walks round an end and strikes him once: her "hit",
// the scream on "SFX" and the blood flash, all in one frame. The script
// dumps the scene every half second, so her way shows in the dumps.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/RunnerKit.h"

namespace {

using namespace zirna::test;

TEST(EnemyChase, SheWalksRoundTheWallAndStrikesThePlayerOnce) {
  const fs::path dir = tmp("enemy-chase");
  fs::remove_all(dir);
  auto [status, out] = run("--scene ChaseRoom --script '" ZIRNA_TEST_DIR
                           "/e2e/enemy-chase.jsonl' --trace trace.jsonl --dump end.json",
                           dir, ZIRNA_ASSET_DIR);
  ASSERT_EQ(status, 0) << out;

  std::vector<long> hits, screams, flashes;
  for (const Json& e : lines(dir / "trace.jsonl")) {
    const std::string ev = e["ev"];
    const long frame = e["frame"];
    if (ev == "anim" && e["op"] == "trigger" && e["object"] == "Zirna" && e["name"] == "hit") hits.push_back(frame);
    if (ev == "audio" && e["op"] == "oneshot" && e["source"] == "SFX" && e["clip"] == "scream.ogg") screams.push_back(frame);
    if (ev == "active" && e["object"] == "Canvas/Blood" && e["value"] == true) flashes.push_back(frame);
    EXPECT_NE(ev, "error") << e.dump();
  }
  ASSERT_EQ(hits.size(), 1u) << "one strike";
  ASSERT_EQ(screams.size(), 1u);
  ASSERT_EQ(flashes.size(), 1u) << "the blood image shown for its flash";
  EXPECT_EQ(screams[0], hits[0]);
  EXPECT_EQ(flashes[0], hits[0]);
  EXPECT_GT(hits[0], 60 * 4) << "no shortcut through the wall: the way round takes a while";

  // Her way, half a second apart. The wall (x from -6 to 6 at z = 0) is
  // open only beyond its ends: walking straight at the player would have
  // kept her near x = 1 and stopped her at its north face.
  double widest = 0.0, mostSouth = 1e9;
  int dumps = 0;
  for (int k = 3; k <= 18; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "chase-%05.2f.json", k * 0.5);
    ASSERT_TRUE(fs::exists(dir / name)) << name;
    const Json d = readJson(dir / name);
    const Json* z = objectAt(d, "Zirna");
    ASSERT_NE(z, nullptr) << name;
    const double x = z->at("position")[0], zz = z->at("position")[2];
    if (std::abs(zz) < 1.5) widest = std::max(widest, std::abs(x));
    mostSouth = std::min(mostSouth, zz);
    ++dumps;
  }
  EXPECT_EQ(dumps, 16);
  EXPECT_GT(widest, 5.5) << "she passed the wall beyond one of its ends";
  EXPECT_LT(mostSouth, -1.0) << "and got to the player's side";

  const Json end = readJson(dir / "end.json");
  const Json* zirna = objectAt(end, "Zirna");
  const Json* player = nullptr;
  for (const Json& o : end["objects"])
    if (o["tag"] == "Player") player = &o;
  ASSERT_TRUE(zirna && player);
  const Json &a = zirna->at("position"), &b = player->at("position");
  const double gap = std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
  EXPECT_LT(gap, 1.8) << "she stands at him (stopping distance 1.2)";
  EXPECT_LT(b[2].get<double>(), -1.0) << "he stayed south of the wall";
}

}  // namespace

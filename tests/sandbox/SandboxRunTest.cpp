// tests/e2e/sandbox.jsonl played headless on the game's own scenes, with
// the sandbox unlocked in the settings store: the menu's sandbox entry
// opens "Mod", the panel's buttons spawn two enemies and a spider, place a
// crate (let fall) and a door (frozen), cancel a lamp, speed the game up,
// remove the enemies, spawn an ally and remove it, remove the spider and
// delete the last placed object, and
// the menu button goes back to "Menu" at the speed the player chose.
#include <gtest/gtest.h>

#include "platform/prefs/PrefsStore.h"
#include "runner/RunnerKit.h"

namespace zirna::test {
namespace {

std::vector<std::string> children(const Json& dump, const std::string& parent) {
  std::vector<std::string> out;
  const std::string prefix = parent + "/";
  for (const Json& o : dump["objects"]) {
    const std::string p = o["path"];
    if (p.rfind(prefix, 0) == 0 && p.find('/', prefix.size()) == std::string::npos) out.push_back(p.substr(prefix.size()));
  }
  return out;
}

bool pressable(const Json& dump, const std::string& button) {
  const Json* o = objectAt(dump, "Canvas/SandboxPanel/" + button);
  const Json* f = o ? fieldsOf(*o, "Button") : nullptr;
  return f && f->value("interactable", false);
}

TEST(SandboxRun, FromTheMenuIntoTheSandboxThroughThePanelAndBack) {
  const fs::path dir = tmp("sandbox");
  fs::remove_all(dir);
  PrefsStore(dir / "data").setInt("Mod", 1);  // the teddy was picked up once
  auto [status, out] = run("--scene Menu --script '" ZIRNA_TEST_DIR "/e2e/sandbox.jsonl' --trace trace.jsonl --dump end.json",
                           dir, ZIRNA_ASSET_DIR);
  ASSERT_EQ(status, 0) << out;

  std::vector<std::string> scenes;
  for (const Json& e : lines(dir / "trace.jsonl")) {
    if (e["ev"] == "scene") scenes.push_back(e["name"]);
    EXPECT_NE(e["ev"], "error") << e.dump();
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", "Mod", "Menu"}));

  const Json opened = readJson(dir / "opened.json");
  EXPECT_EQ(opened["scene"], "Mod");
  for (const char* b : {"KillZ", "KillA", "KillS", "Clone", "Destroy"}) EXPECT_FALSE(pressable(opened, b)) << b;

  const Json placed = readJson(dir / "placed.json");
  for (const char* b : {"KillZ", "KillS", "Destroy"}) EXPECT_TRUE(pressable(placed, b)) << b;
  EXPECT_FALSE(pressable(placed, "KillA"));
  EXPECT_EQ(children(placed, "CREATEDITEMS"), (std::vector<std::string>{"Crate(Clone)", "Door"}));
  const Json* crate = objectAt(placed, "CREATEDITEMS/Crate(Clone)");
  const Json* door = objectAt(placed, "CREATEDITEMS/Door");
  ASSERT_TRUE(crate && door);
  EXPECT_NE(fieldsOf(*crate, "Rigidbody"), nullptr) << "let fall";
  EXPECT_EQ(fieldsOf(*door, "Rigidbody"), nullptr) << "frozen in the air";
  EXPECT_NEAR(crate->at("scale")[0].get<double>(), 1.5, 1e-5);
  EXPECT_LT(crate->at("position")[1].get<double>(), 0.6) << "on the floor";
  EXPECT_GT(door->at("position")[1].get<double>(), 1.2) << "where it was let go";
  int enemies = 0, allies = 0, spiders = 0;
  for (const Json& o : placed["objects"]) {
    enemies += o["path"] == "Zirna" || o["path"] == "Zirna[1]";
    allies += o["path"] == "AZirna";
    spiders += o["path"] == "Spider(Clone)";
  }
  EXPECT_EQ(enemies, 2);
  EXPECT_EQ(allies, 0);
  EXPECT_EQ(spiders, 1);
  EXPECT_FLOAT_EQ(placed["timeScale"].get<float>(), 1.2f);
  const Json* speed = objectAt(placed, "Canvas/SandboxPanel/SpeedTxt");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(fieldsOf(*speed, "Text")->at("text"), "Game Speed: 1.2");

  const Json ally = readJson(dir / "ally.json");
  EXPECT_NE(objectAt(ally, "AZirna"), nullptr);
  EXPECT_TRUE(pressable(ally, "KillA"));

  const Json removed = readJson(dir / "removed.json");
  EXPECT_EQ(children(removed, "CREATEDITEMS"), (std::vector<std::string>{"Crate(Clone)"}));
  for (const Json& o : removed["objects"])
    for (const char* gone : {"Zirna", "AZirna", "Spider(Clone)"}) EXPECT_NE(o["path"], gone);
  for (const char* b : {"KillZ", "KillA", "KillS"}) EXPECT_FALSE(pressable(removed, b)) << b;

  const Json end = readJson(dir / "end.json");
  EXPECT_EQ(end["scene"], "Menu");
  EXPECT_FLOAT_EQ(end["timeScale"].get<float>(), 1.2f) << "the sandbox's speed stays";
}

}  // namespace
}  // namespace zirna::test

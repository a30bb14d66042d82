// The house, scene "1", played headless from its start by the scripts in
// tests/e2e/house-*.jsonl through the real input path (the movement axis,
// look, the interact and pause keys, the on-screen buttons): each ending,
// the night event, the prisoner's lines and the cellar steps, each checked
// from the trace and the dumps, each back in "Menu" with no error line.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/RunnerKit.h"

namespace {

using namespace zirna::test;

// A run of one house script and what it wrote.
struct HouseRun {
  fs::path dir;
  std::vector<Json> trace;
  double menuAt = -1;  // game time the menu was loaded

  // Game time of the first event of kind `ev` from `from` on whose fields
  // hold all of `match`, or -1.
  double at(const std::string& ev, const Json& match, double from = 0) const {
    for (const Json& e : trace) {
      if (e["ev"] != ev || e["gt"].get<double>() < from) continue;
      bool all = true;
      for (auto& [k, v] : match.items()) all = all && e.contains(k) && e[k] == v;
      if (all) return e["gt"].get<double>();
    }
    return -1;
  }
  Json dump(const std::string& file) const { return readJson(dir / file); }
};

HouseRun play(const std::string& name, const std::string& scene = "1") {
  HouseRun r;
  r.dir = tmp("house-" + name);
  fs::remove_all(r.dir);
  Result res = run("--scene " + scene + " --script '" ZIRNA_TEST_DIR "/e2e/house-" + name +
                       ".jsonl' --trace trace.jsonl",
                   r.dir, ZIRNA_ASSET_DIR);
  EXPECT_EQ(res.status, 0) << res.out;
  r.trace = lines(r.dir / "trace.jsonl");
  for (const Json& e : r.trace) {
    if (e["ev"] == "error") ADD_FAILURE() << name << ": " << e["msg"].get<std::string>();
    if (e["ev"] == "scene" && e["name"] == "Menu" && e["gt"].get<double>() > 1) r.menuAt = e["gt"].get<double>();
  }
  EXPECT_GT(r.menuAt, 0) << name << ": the menu was loaded";
  return r;
}

const Json& pos(const Json& dump, const std::string& path) {
  const Json* o = objectAt(dump, path);
  EXPECT_NE(o, nullptr) << path;
  static const Json none = Json::array({0, 0, 0});
  return o ? (*o)["position"] : none;
}

bool active(const Json& dump, const std::string& path) {
  const Json* o = objectAt(dump, path);
  return o && (*o)["activeInHierarchy"].get<bool>();
}

// The hammer from the kitchen table knocks both planks off the front door;
// out in the front yard she rushes him: the outside death and the menu.
TEST(HouseRun, TheHammerUnboardsTheFrontDoorAndOutsideSheIsWaiting) {
  HouseRun r = play("outside");
  EXPECT_TRUE(active(r.dump("hammer.json"), "Player/Camera/Hand/Sway/Hammer")) << "the hammer in the hand";
  const Json open = r.dump("unboarded.json");
  for (const char* plank : {"doorPlank1", "doorPlank2"}) {
    SCOPED_TRACE(plank);
    EXPECT_EQ(objectAt(open, std::string("Barricade/") + plank), nullptr) << "knocked off the barricade";
  }
  const double rush = r.at("anim", {{"object", "ZirnaOutside"}, {"name", "zirnaOutside"}});
  ASSERT_GT(rush, 23.5) << "reached the front yard";
  EXPECT_NEAR(r.menuAt - rush, 3.6, 0.05);
  EXPECT_GT(r.at("anim", {{"object", "Player"}, {"name", "dead"}}), rush);
}

// Out by the back door (opened with the interact key): the shed door opens
// on her; 10 s later the menu.
TEST(HouseRun, OutOfTheBackDoorTheShedDoorOpensOnHer) {
  HouseRun r = play("lose");
  EXPECT_GT(r.at("anim", {{"object", "BackDoor/Hinge"}, {"name", "open"}}, 13.0), 20.0) << "the player opened it";
  const double lost = r.at("audio", {{"source", "SFX"}, {"clip", "door_open2.ogg"}});
  ASSERT_GT(lost, 20.0);
  EXPECT_NEAR(r.menuAt - lost, 10.0, 0.05);
  const Json d = r.dump("lost.json");
  EXPECT_TRUE(active(d, "LoseSet"));
  EXPECT_FALSE(active(d, "MDoor")) << "the shed door is open";
  EXPECT_FALSE(active(d, "Player"));
  EXPECT_TRUE(active(d, "LoseZirna")) << "she stands in the shed";
}

// Out by the kitchen's side door: the long ending, the view creeping up to
// her for 20 s, the menu 77 s after it began.
TEST(HouseRun, OutOfTheSideDoorTheLongEndingCreepsUpToHer) {
  HouseRun r = play("lose2");
  EXPECT_GT(r.at("anim", {{"object", "SideDoor/Hinge"}, {"name", "open"}}), 20.0);
  const double lost = r.at("anim", {{"object", "LoseSet"}, {"name", "Lose2"}});
  ASSERT_GT(lost, 20.0);
  EXPECT_NEAR(r.menuAt - lost, 77.0, 0.05);
  const Json d = r.dump("creeping.json");
  const double viewZ = pos(d, "LoseSet/View")[2].get<double>(), herZ = pos(d, "LoseZirna")[2].get<double>();
  EXPECT_LT(herZ - viewZ, 2.6 - 0.3) << "the view has crept toward her";
  EXPECT_GT(herZ - viewZ, 0.5);
}

// With the night content on: the pantry button, the teddy upstairs, into
// the pantry; the character rises, the player is turned to face it, it
// stops, the suit is left; then out by the back door to the menu.
TEST(HouseRun, TheNightEventTeddyPantryRisingAndTheSuit) {
  HouseRun r = play("night", "Menu");
  const double door = r.at("anim", {{"object", "krothDoor"}, {"name", "krothDoor"}});
  const double panel = r.at("active", {{"object", "Canvas/SandboxPanel"}, {"value", true}});
  const double laugh = r.at("audio", {{"source", "Manager"}, {"clip", "laugh_far.ogg"}});
  const double shown = r.at("active", {{"object", "brom"}, {"value", true}});
  const double stop = r.at("anim", {{"object", "brom"}, {"name", "block"}});
  const double suit = r.at("active", {{"object", "Gbrom"}, {"value", true}});
  ASSERT_GT(door, 20.0);
  ASSERT_GT(panel, door) << "the teddy unlocks the sandbox";
  EXPECT_NEAR(laugh - panel, 2.0, 0.05) << "the far laugh 2 s after the pick-up";
  ASSERT_GT(shown, laugh + 1.0) << "it waits for the player in the room";
  ASSERT_GT(stop, shown);
  EXPECT_NEAR(suit - stop, 4.0, 0.05);
  EXPECT_GT(r.at("active", {{"object", "LoseSet"}, {"value", true}}), suit) << "the ending after the event";

  // While it comes, the tracker has turned the player to face it.
  const Json d = r.dump("rising.json");
  const Json &p = pos(d, "Player"), &b = pos(d, "brom");
  const double want = std::atan2(b[0].get<double>() - p[0].get<double>(), b[2].get<double>() - p[2].get<double>());
  const double yaw = (*objectAt(d, "Player"))["rotation"][1].get<double>() * M_PI / 180.0;
  EXPECT_NEAR(std::remainder(yaw - want, 2 * M_PI), 0.0, 0.1);
}

// Down the cellar steps the prisoner calls out, at the bars he begs; a cup
// is taken from inside the kitchen cupboard once its door is open, the safe
// key from the living room's drawer once it slides out, and the cell's key
// from inside the safe the safe key opens; the key opens his door; in the doorway he thanks the player
// and 5 s later swears revenge. Then back up the steps, and the pause
// screen's menu button.
TEST(HouseRun, ThePrisonerSpeaksOnTheWayAndTheCellarStepsCanBeClimbed) {
  HouseRun r = play("prisoner");
  const char* lines[] = {"Tavik : Someone help me", "Tavik : Get me out of here.", "Unlocked",
                         "Tavik : Thank you for saving me!", "Tavik : Now is time to make Zirna pay!"};
  double last = 0;
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const double t = r.at("text", {{"object", "Canvas/Caption"}, {"value", line}});
    EXPECT_GT(t, last) << "in this order";
    last = t;
  }
  EXPECT_NEAR(r.at("text", {{"value", "Tavik : Now is time to make Zirna pay!"}}) -
                  r.at("text", {{"value", "Tavik : Thank you for saving me!"}}),
              5.0, 0.05);
  EXPECT_LT(pos(r.dump("down.json"), "Player")[1].get<double>(), -1.0) << "walked down into the cellar";
  EXPECT_TRUE(active(r.dump("cupboard.json"), "Player/Camera/Hand/Sway/Cup")) << "taken from the opened cupboard";
  EXPECT_TRUE(active(r.dump("drawer.json"), "Player/Camera/Hand/Sway/SafeKey")) << "taken from the opened drawer";
  EXPECT_TRUE(active(r.dump("safe.json"), "Player/Camera/Hand/Sway/Key")) << "taken from the opened safe";
  EXPECT_NEAR((*objectAt(r.dump("cell.json"), "JailDoor/door"))["rotation"][1].get<double>(), 90.0, 1.0);
  EXPECT_GT(pos(r.dump("up.json"), "Player")[1].get<double>(), 0.5) << "walked back up to the kitchen";
}

}  // namespace

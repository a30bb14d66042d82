// The house, scene "1" from the game's own assets: it loads and plays its
// first frames with no error line (every object the level script looks
// for is there), and its navmesh joins every room on every floor to where
// the player wakes, so she can follow him anywhere.
#include <gtest/gtest.h>

#include "platform/nav/NavWorld.h"
#include "story/StoryRig.h"

using namespace zirna;
using test::PlayerRig;

namespace {

NavWorld* navOf(World& w) {
  for (const auto& s : w.systems())
    if (auto* n = dynamic_cast<NavWorld*>(s.get())) return n;
  return nullptr;
}

PlayerRig& house() {
  static PlayerRig rig("1", "", ZIRNA_ASSET_DIR, test::makeSoundBank);
  return rig;
}

}  // namespace

TEST(House, LoadsAndRunsTheCutSceneWithNoErrorLine) {
  PlayerRig& r = house();
  r.frames(60 * 3);
  for (const std::string& e : r.errors) ADD_FAILURE() << e;
  for (const char* name : {"Manager", "SFX", "Skit", "tavik", "Bell1", "Bell2", "piece", "piece7", "MDoor",
                           "ZirnaOutside", "krothDoor", "krothButton", "Zirna"})
    EXPECT_NE(r.world->findPath(name), nullptr) << name;
}

TEST(House, EveryRoomIsReachableOnTheNavmeshFromWhereThePlayerWakes) {
  PlayerRig& r = house();
  r.frames(2);
  NavWorld* nav = navOf(*r.world);
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(nav->hasNavMesh());
  struct Room {
    const char* name;
    Vec3 at;
  };
  // Floor tops: cellar -2.4, ground 0.1, stair landing 1.6, upper 3.1.
  const Room rooms[] = {
      {"Hall", {4.0f, 0.1f, 4.0f}},         {"Kitchen", {8.5f, 0.1f, 4.0f}},
      {"LivingRoom", {3.0f, 0.1f, 8.0f}},   {"Stair landing", {9.0f, 1.6f, 9.5f}},
      {"Pantry", {11.0f, 0.1f, 8.5f}},      {"Nursery", {4.5f, 3.1f, 3.0f}},
      {"BellHall", {9.0f, 3.1f, 3.0f}},     {"Bedroom", {3.0f, 3.1f, 8.0f}},
      {"StoreRoom", {11.0f, 3.1f, 9.0f}},   {"Cellar", {6.0f, -2.4f, 6.0f}},
      {"Front yard", {3.0f, 0.1f, -5.0f}},  {"Back yard", {3.0f, 0.1f, 16.0f}},
  };
  const Vec3 start(1.5f, 0.1f, 1.5f);
  for (const Room& room : rooms) {
    NavPath path;
    ASSERT_TRUE(nav->findPath(start, room.at, path)) << room.name;
    EXPECT_EQ(path.status, NavPathStatus::Complete) << room.name;
    ASSERT_FALSE(path.corners.empty()) << room.name;
    EXPECT_LT(glm::length(path.corners.back() - room.at), 0.6f) << room.name;
  }
}

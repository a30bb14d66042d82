// The reduced sandbox on tests/fixtures/scenes/LolRoom.json: five props
// dropped at "spott" (moved, turned and scaled by 2), three walls of mesh
// colliders (a fourth, inactive, is no wall), the panel opened with Y, and
// the interstitial asked for at 30 s and every 100 s after, unprobed.
#include <gtest/gtest.h>

#include "SandboxRig.h"
#include "boot/Constants.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "sandbox/lol.h"

namespace zirna::test {
namespace {

// Drives the lol component through direct calls, a key press and the clock, then checks what the
// world holds afterwards. The rig loads the room, runs two frames and only then looks the
// component up, so a test starts from a running scene. Each test, and each prop case, builds its
// own rig, so counts and wall states start fresh. Timed checks advance the world by counted
// frames, sixty to a second.
struct LolRig : PlayerRig {
  LolRig() : PlayerRig("LolRoom") {
    frames(2);
    game = world->findFirst<lol>();
  }
  size_t topLevelCount() const { return world->topLevel().size(); }
  lol* game = nullptr;
};

TEST(Lol, EachPropNumberDropsItsPropAtTheSpotWithABodyAndABox) {
  struct Case {
    int i;
    const char* name;
  };
  for (const Case& c : {Case{1, "Hammer"}, Case{2, "Book"}, Case{3, "Melon"}, Case{4, "teddy"}, Case{5, "BearTrap"}}) {
    LolRig rig;
    const GameObject& spot = *rig.game->spot;
    const size_t before = rig.topLevelCount();
    rig.game->Spawn(c.i);
    ASSERT_EQ(rig.topLevelCount(), before + 1) << c.name;
    // A new top-level object stands at the end of the list, which is how the prop is picked out.
    GameObject* prop = rig.world->topLevel().back();
    EXPECT_EQ(prop->name(), std::string(c.name) + "(Clone)");
    EXPECT_EQ(prop->parent(), nullptr);
    EXPECT_EQ(spot.childCount(), 0u);
    EXPECT_TRUE(math::vecEqual(prop->transform().position(), spot.transform().position())) << c.name;
    // A quaternion and its negation are the same turn, so only the size of the dot product counts.
    EXPECT_GT(std::abs(glm::dot(prop->transform().rotation(), spot.transform().rotation())), 0.9999f) << c.name;
    EXPECT_NE(prop->getComponent<Rigidbody>(), nullptr) << c.name;
    EXPECT_NE(prop->getComponent<BoxCollider>(), nullptr) << c.name;
    // The melon comes at a tenth of the spot's size, whatever its template's.
    if (c.i == 3) {
      EXPECT_TRUE(math::vecEqual(prop->transform().lossyScale(), Vec3(0.2f))) << c.name;
    }
    rig.frames(2);
    // front() is reached only when the check fails, that is when the list has an entry, because
    // the macro evaluates the streamed message on failure alone.
    EXPECT_TRUE(rig.errors.empty()) << c.name << ": " << rig.errors.front();
  }
}

TEST(Lol, NumbersOutsideOneToFiveDropNothing) {
  LolRig rig;
  const size_t before = rig.topLevelCount();
  rig.game->Spawn(0);
  rig.game->Spawn(6);
  rig.frames(1);
  EXPECT_EQ(rig.topLevelCount(), before);
  EXPECT_TRUE(rig.errors.empty());
}

TEST(Lol, WallsPressedOnceLetEverythingThroughAndTwiceAreSolidAgain) {
  LolRig rig;
  ASSERT_EQ(rig.game->meshes.size(), 3u);  // the inactive one is no wall
  rig.game->Walls();
  EXPECT_EQ(rig.game->mesh_, 1);
  for (auto& m : rig.game->meshes) EXPECT_FALSE(m->enabled());
  rig.game->Walls();
  EXPECT_EQ(rig.game->mesh_, 0);
  for (auto& m : rig.game->meshes) EXPECT_TRUE(m->enabled());
  rig.game->Walls();
  for (auto& m : rig.game->meshes) EXPECT_FALSE(m->enabled());
  // The inactive wall was not collected, so its collider must still be on after an odd number of
  // presses.
  EXPECT_TRUE(rig.world->findPath("OffWall")->getComponent<MeshCollider>()->enabled());
}

TEST(Lol, YOpensThePanelAndAgainLeavesItOpen) {
  LolRig rig;
  GameObject* panel = rig.game->modPanel.get();
  EXPECT_FALSE(panel->activeSelf());
  rig.press("Y");
  rig.frames(1);
  EXPECT_TRUE(panel->activeSelf());
  rig.press("Y");
  rig.frames(1);
  EXPECT_TRUE(panel->activeSelf());
}

TEST(Lol, TheInterstitialIsAskedForAt30sAndEvery100sWithoutAProbe) {
  LolRig rig;
  RecordingAdNetwork ads;
  rig.world->provide<InterstitialAdNetwork>(&ads);
  // 29.5 s is 1770 frames, and the rig has already run two, so the clock is still short of 30 s.
  rig.frames(static_cast<int>(29.5 * 60));
  EXPECT_TRUE(ads.asked.empty());
  rig.frames(60);
  EXPECT_EQ(ads.asked.size(), 1u);
  // Now about 130.5 s: past the second request at 30 + 100 and well short of a third.
  rig.frames(100 * 60);
  EXPECT_EQ(ads.asked, (std::vector<std::string>(2, Constants::GameIntestiial)));
  for (const Recorded& e : rig.trace.events) EXPECT_NE(e.ev, "probe");
  // ads is declared after rig and so destroyed before it; the world must let go of the pointer
  // first.
  rig.world->provide<InterstitialAdNetwork>(nullptr);
}

}  // namespace
}  // namespace zirna::test

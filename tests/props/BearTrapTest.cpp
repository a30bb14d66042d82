// Bear traps on the props room (one for the player, one under a falling cup
// tagged "Item", one under a falling untagged ball) and the spawner's
// layouts on a room of their own.
#include <gtest/gtest.h>

#include <map>

#include "interaction/BearTrap.h"
#include "interaction/BearTrapSpawner.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "props/PropsRig.h"

using namespace zirna;
using test::PropsRig;

namespace {

// Runs bear traps through simulated frames and judges them by their own flags, the player state's
// inBearTrap and the triggers and sounds recorded in the rig's trace. Each test builds a fresh rig
// and steps one frame before it reads anything, so the components have had their first run and
// hold their references. The trap tests then move the player, or activate a prop hanging over a
// trap, and step on until the outcome shows. The spawner tests use a scene of their own and
// compare the children of BearTraps with the points of the chosen layout, after the first run and
// after direct calls to Config.
constexpr double kFrame = PropsRig::kFrame;
const Vec3 kStand(0.0f, 1.02f, 0.0f);  // the player's centre standing in a trap at floor level

TEST(BearTrap, FirstRunTakesItsSoundAndController) {
  PropsRig rig;
  rig.frames(1);
  BearTrap* trap = rig.get<BearTrap>("TrapP");
  EXPECT_EQ(trap->ttag, Name("Player"));
  EXPECT_EQ(trap->itag, Name("Item"));
  EXPECT_EQ(trap->aud.get(), rig.get<AudioSource>("TrapP"));
  EXPECT_EQ(trap->anim.get(), rig.get<Animator>("TrapP"));
  EXPECT_FALSE(trap->p);
  EXPECT_TRUE(trap->canDetonate);
}

TEST(BearTrap, CatchesThePlayerOnceAndIgnoresWhatComesAfter) {
  PropsRig rig;
  rig.frames(1);
  BearTrap* trap = rig.get<BearTrap>("TrapP");
  rig.placeAt(Vec3(30.0f, 0.0f, -10.0f) + kStand, 3);
  EXPECT_TRUE(rig.state->inBearTrap);
  EXPECT_FALSE(trap->canDetonate);
  EXPECT_EQ(trap->p.get(), rig.state);
  EXPECT_EQ(rig.triggers("TrapP", "set").size(), 1u);
  EXPECT_EQ(rig.sounds("play", "TrapP"), std::vector<std::string>{"trap_snap"});

  // Out and in again, then a cup falling into it: nothing more.
  rig.placeAt(Vec3(30.0f, 1.12f, -14.0f), 3);
  // Four units away along z and back makes this a fresh entry, so a second "set" would show that
  // the trap had armed itself again.
  rig.placeAt(Vec3(30.0f, 0.0f, -10.0f) + kStand, 3);
  GameObject* cup = rig.obj("Cup");
  cup->transform().setPosition(Vec3(30.3f, 1.0f, -10.0f));
  cup->setActive(true);
  rig.frames(120);
  EXPECT_EQ(rig.triggers("TrapP", "set").size(), 1u);
  EXPECT_TRUE(rig.triggers("TrapP", "done").empty());
  EXPECT_EQ(rig.sounds("play", "TrapP").size(), 1u);
  // With the 120 frames above this makes 320, over five seconds at sixty a second. That is well
  // past the three seconds after which a trap sprung by an item is gone, so a wrongly scheduled
  // removal would show here.
  rig.frames(200);
  EXPECT_NE(rig.world->findObject("TrapP"), nullptr) << "a caught trap is the player's to remove";
  EXPECT_TRUE(rig.state->inBearTrap);
}

TEST(BearTrap, AnItemSpringsItHarmlesslyAndItGoesThreeSecondsLater) {
  PropsRig rig;
  rig.frames(1);
  BearTrap* trap = rig.get<BearTrap>("TrapI");
  rig.obj("Cup")->setActive(true);
  // The wait also ends at its limit of 120 frames, so the assertion after it is what tells a
  // sprung trap from a timeout.
  rig.framesUntil([&] { return !trap->canDetonate; }, 120);
  ASSERT_FALSE(trap->canDetonate) << "the cup never reached the trap";
  const auto done = rig.triggers("TrapI", "done");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(rig.triggers("TrapI", "set").empty());
  EXPECT_EQ(rig.sounds("play", "TrapI"), std::vector<std::string>{"trap_snap"});
  EXPECT_FALSE(rig.state->inBearTrap);

  rig.framesUntil([&] { return rig.world->findObject("TrapI") == nullptr; }, 300);
  EXPECT_EQ(rig.world->findObject("TrapI"), nullptr);
  // Removal can only be seen at a frame boundary, so the window runs from one frame under three
  // seconds to two frames over, about 2.98 to 3.03 s after the "done" trigger.
  EXPECT_GE(rig.now() - done[0], 3.0 - kFrame);
  EXPECT_LE(rig.now() - done[0], 3.0 + 2 * kFrame);

  rig.placeAt(Vec3(40.0f, 0.0f, -10.0f) + kStand, 10);
  EXPECT_FALSE(rig.state->inBearTrap) << "the spot is free to walk over";
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(BearTrap, AnythingElseLeavesItOpenForThePlayer) {
  PropsRig rig;
  rig.frames(1);
  BearTrap* trap = rig.get<BearTrap>("TrapO");
  rig.obj("Ball")->setActive(true);
  rig.frames(120);
  // A height under 0.5 proves that the ball really came down; without it the checks that nothing
  // happened could pass on a ball that never moved.
  EXPECT_LT(rig.obj("Ball")->transform().position().y, 0.5f) << "the ball fell through the trap";
  EXPECT_TRUE(trap->canDetonate);
  EXPECT_TRUE(rig.triggers("TrapO", "done").empty());
  EXPECT_TRUE(rig.sounds("play", "TrapO").empty());
  rig.frames(200);
  ASSERT_NE(rig.world->findObject("TrapO"), nullptr);

  rig.placeAt(Vec3(50.0f, 0.0f, -9.8f) + kStand, 3);
  EXPECT_TRUE(rig.state->inBearTrap);
  EXPECT_EQ(rig.triggers("TrapO", "set").size(), 1u);
}

// --- the spawner ---------------------------------------------------------------

struct SpawnerRig : PropsRig {
  SpawnerRig() : PropsRig("PropsSpawner") {}
  BearTrapSpawner* spawner() const { return get<BearTrapSpawner>("Spawner"); }
  GameObject* traps() const { return obj("BearTraps"); }
};

TEST(BearTrapSpawner, PlacesOneTrapAtEveryPointOfTheChosenLayoutUnderBearTraps) {
  SpawnerRig rig;
  rig.frames(1);
  BearTrapSpawner* s = rig.spawner();
  GameObject* layout = s->thePresetToBeUsed.get();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->parent(), rig.obj("Layouts"));
  GameObject* traps = rig.traps();
  // This must stop the test on a mismatch, because the loop below uses one index for both child
  // lists.
  ASSERT_EQ(traps->childCount(), layout->childCount());
  for (size_t i = 0; i < layout->childCount(); ++i) {
    const Transform& point = layout->child(i)->transform();
    GameObject* t = traps->child(i);
    EXPECT_EQ(t->name(), "TrapTemplate(Clone)");
    EXPECT_TRUE(t->activeInHierarchy());
    EXPECT_TRUE(math::vecEqual(t->transform().position(), point.position()));
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 and not the components.
    EXPECT_GT(std::abs(glm::dot(t->transform().rotation(), point.rotation())), 1.0f - 1e-5f);
    EXPECT_TRUE(t->getComponent<BearTrap>()->canDetonate);
  }
  EXPECT_FALSE(rig.obj("TrapTemplate")->activeSelf()) << "the template itself stays out of play";
  // The clones need frames of their own to look up their animator. Each must hold the one on its
  // own object, not a reference shared with the template.
  rig.frames(2);
  for (GameObject* t : traps->children()) EXPECT_EQ(t->getComponent<BearTrap>()->anim.get(), t->getComponent<Animator>());
}

TEST(BearTrapSpawner, EachLayoutIsChosenAboutEquallyOftenOverSeeds) {
  SpawnerRig rig;
  rig.frames(1);
  BearTrapSpawner* s = rig.spawner();
  GameObject* layouts = rig.obj("Layouts");
  std::map<std::string, int> chosen;
  constexpr int kSeeds = 300;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    // Traps from earlier Config calls stay under BearTraps, so only the growth since this count
    // belongs to the current seed.
    const size_t before = rig.traps()->childCount();
    // Seeding before each call fixes the choice, so the tally is the same on every run and the
    // bounds below cannot fail by chance.
    rig.world->random().setSeed(seed);
    s->Config();
    GameObject* layout = s->thePresetToBeUsed.get();
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->parent(), layouts);
    ASSERT_EQ(rig.traps()->childCount() - before, layout->childCount()) << "seed " << seed;
    ++chosen[layout->name()];
  }
  // The layouts hold 1, 2 and 3 points; each should come up about 100 times.
  ASSERT_EQ(chosen.size(), 3u);
  for (const auto& [name, n] : chosen) {
    SCOPED_TRACE(name);
    EXPECT_GT(n, 70);
    EXPECT_LT(n, 130);
  }
}

TEST(BearTrapSpawner, NoLayoutOrNoTrapGetsOneClearLine) {
  SpawnerRig rig;
  rig.frames(1);
  GameObject* empty = rig.world->createObject("Nothing");
  GameObject* other = rig.world->createObject("Spawner2");
  BearTrapSpawner* s = rig.world->addComponent<BearTrapSpawner>(*other);
  // Set before the next frame, so that the component's first run already finds a Preset without
  // children. The trap is valid here, which leaves the layout as the one thing to complain about.
  s->Preset = empty;
  s->trap = rig.obj("TrapTemplate");
  rig.frames(1);
  s->Preset = rig.obj("Layouts");
  s->trap = nullptr;
  // The first run is already spent, so Config is called by hand to get the second message, now
  // with layouts present and the trap missing.
  s->Config();
  ASSERT_EQ(rig.errors.size(), 2u);
  EXPECT_EQ(rig.errors[0], "BearTrapSpawner: \"Spawner2\" needs a Preset with at least one layout");
  EXPECT_EQ(rig.errors[1], "BearTrapSpawner: \"Spawner2\" needs a trap to copy");
}

}  // namespace

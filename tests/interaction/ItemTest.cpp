// Carried items: the pose and size in the hand, dropping and throwing, the
// landing sound, the per-name colliders and the teddy.
#include <gtest/gtest.h>

#include <vector>

#include "boot/Krothable.h"
#include "interaction/InteractRig.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsStore.h"
#include "player/Player.h"

namespace zirna::test {
namespace {

constexpr float kHammer = 0, kSafeKey = 2, kMelon = 4, kTeddy = 6, kLoosePlank = 8;

float gap(const Vec3& a, const Vec3& b) { return glm::distance(a, b); }

TEST(Item, OnlyOneItemIsEverCarried) {
  InteractRig rig;
  rig.pickUp(kHammer);
  rig.pickUp(kSafeKey);
  EXPECT_EQ(rig.carried(), "SafeKey");
  EXPECT_EQ(rig.obj("Hammer")->parent(), rig.obj("CREATEDITEMS"));
  EXPECT_EQ(rig.obj("SafeKey")->parent(), rig.state->sway.get());
}

TEST(Item, CarriedPoseAndSizeAndBackToTheOwnSizeWhenLetGo) {
  InteractRig rig;
  const Vec3 hammerWorldSize = rig.obj("Hammer")->transform().lossyScale();
  rig.pickUp(kHammer);
  const Transform& hammer = rig.obj("Hammer")->transform();
  EXPECT_LT(gap(hammer.localPosition(), Vec3(0.3f, -0.3f, 0.5f)), 1e-5f);
  EXPECT_NEAR(hammer.localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_LT(gap(hammer.lossyScale(), hammerWorldSize), 1e-4f) << "(1, 1, 1) keeps the world size";
  EXPECT_EQ(rig.obj("Hammer")->getComponent<Rigidbody>(), nullptr) << "no physics in the hand";

  rig.pickUp(kSafeKey);  // lying at scale 2, carried at 0.5
  const Transform& key = rig.obj("SafeKey")->transform();
  EXPECT_LT(gap(key.localScale(), Vec3(0.5f)), 1e-6f);
  EXPECT_LT(gap(hammer.localScale(), Vec3(1.0f)), 1e-6f) << "the dropped hammer is back to its size";
  rig.press("F");
  rig.frames(1);
  EXPECT_LT(gap(key.localScale(), Vec3(2.0f)), 1e-6f);
  EXPECT_EQ(rig.state->curItem.get(), nullptr);
  EXPECT_FALSE(rig.ui->dropButton->activeSelf());
}

// Velocity after the first physics step following the release.
Vec3 velocityAfterOneStep(InteractRig& rig, Rigidbody*& body, bool thrown) {
  const double before = rig.fixedTime();
  if (thrown)
    rig.ui->Throw();
  else
    rig.ui->Drop();
  body = rig.obj("Hammer")->getComponent<Rigidbody>();
  while (rig.fixedTime() < before + 0.005) rig.frames(1);
  return body->velocity();
}

TEST(Item, DropGoesUnderCreatedItemsWith120AndAThrowToTheTopWith200) {
  struct Case {
    bool thrown;
    bool underCreated;
    float push;
  };
  for (const Case& c : {Case{false, true, 120.0f}, Case{true, false, 200.0f}}) {
    SCOPED_TRACE(c.thrown ? "thrown" : "dropped");
    InteractRig rig;
    rig.pickUp(kHammer);
    GameObject* hammer = rig.obj("Hammer");
    const Vec3 down = -hammer->transform().up();
    Rigidbody* body = nullptr;
    const Vec3 v = velocityAfterOneStep(rig, body, c.thrown);
    EXPECT_EQ(hammer->parent(), c.underCreated ? rig.obj("CREATEDITEMS") : nullptr);
    // One 0.02 s step of the push (mass 1) plus one of gravity.
    const Vec3 expected = down * (c.push * 0.02f) + Vec3(0.0f, -9.81f * 0.02f, 0.0f);
    EXPECT_LT(gap(v, expected), 0.05f) << "got " << v.x << " " << v.y << " " << v.z;
    std::vector<Rigidbody*> bodies;
    hammer->getComponents(bodies);
    EXPECT_EQ(bodies.size(), 1u);
    EXPECT_EQ(rig.state->curItem.get(), nullptr);
  }
}

TEST(Item, ABodyLeftOnACarriedItemIsNotDoubled) {
  InteractRig rig;
  rig.pickUp(kHammer);
  GameObject* hammer = rig.obj("Hammer");
  hammer->addComponent<Rigidbody>()->setUseGravity(false);
  rig.ui->Drop();
  std::vector<Rigidbody*> bodies;
  hammer->getComponents(bodies);
  EXPECT_EQ(bodies.size(), 1u);
}

TEST(Item, TheLandingSoundPlaysOnceAPickUpAndOnlyOnTheFloor) {
  InteractRig rig;
  auto landings = [&] { return rig.events("audio", "play", "source", "CREATEDITEMS/Hammer"); };
  rig.pickUp(kHammer);
  rig.ui->Drop();
  rig.seconds(2.0);  // falls, bounces, rests
  EXPECT_EQ(landings(), 1);
  rig.seconds(1.0);
  EXPECT_EQ(landings(), 1);

  // Picked up again and dropped onto the table (not "Floor"): silent.
  rig.obj("Hammer")->transform().setPosition(Vec3(kHammer, 1.8f, 2.0f));
  rig.obj("Hammer")->getComponent<Rigidbody>()->setUseGravity(false);
  rig.obj("Hammer")->getComponent<Rigidbody>()->setVelocity(Vec3(0.0f));
  rig.pickUp(kHammer);
  ASSERT_EQ(rig.carried(), "Hammer");
  rig.ui->Drop();
  rig.obj("Hammer")->transform().setPosition(Vec3(0.0f, 1.5f, -30.0f));
  rig.seconds(2.0);
  EXPECT_EQ(landings(), 1);
}

TEST(Item, MelonAndPlankCollidersAreOffOnlyInTheHand) {
  InteractRig rig;
  rig.pickUp(kMelon);
  CapsuleCollider* melon = rig.obj("Melon")->getComponent<CapsuleCollider>();
  EXPECT_FALSE(melon->enabled());
  rig.pickUp(kLoosePlank);
  EXPECT_TRUE(melon->enabled()) << "let go";
  BoxCollider* plank = rig.obj("doorPlank")->getComponent<BoxCollider>();
  EXPECT_FALSE(plank->enabled());
  rig.ui->Drop();
  EXPECT_TRUE(plank->enabled());
}

// A post where the carried item hangs, clear of the player's capsule: the
// item in the hand touches nothing, so the player is not pushed; let go,
// the item collides again and comes to rest on the floor.
TEST(Item, ACarriedItemTouchesNothingAndCollidesAgainOnceLetGo) {
  struct Case {
    const char* name;
    float lane;
    bool thrown;
  };
  for (const Case& c : {Case{"Hammer", kHammer, false}, Case{"SafeKey", kSafeKey, true}}) {
    SCOPED_TRACE(c.name);
    InteractRig rig;
    rig.pickUp(c.lane);
    ASSERT_EQ(rig.carried(), c.name);
    BoxCollider* box = rig.obj(c.name)->getComponent<BoxCollider>();
    const Vec3 at = 0.5f * (box->bounds().min + box->bounds().max);
    const Vec3 feet = rig.player->transform().position();
    ASSERT_GT(std::hypot(at.x - feet.x, at.z - feet.z), 0.75f) << "the post stays clear of the capsule";
    GameObject* post = rig.world->createObject("Post");
    post->transform().setPosition(at);
    post->addComponent<BoxCollider>()->setSize(Vec3(0.1f, 0.1f, 0.1f));
    rig.frames(30);
    EXPECT_LT(gap(rig.player->transform().position(), feet), 1e-3f) << "the player is not pushed off the post";
    RaycastHit h;
    EXPECT_FALSE(rig.world->system<PhysicsWorld>()->raycast(at + Vec3(0, 1, 0), Vec3(0, -1, 0), 0.9f, h) &&
                 h.gameObject == rig.obj(c.name))
        << "nor found by a ray";
    rig.world->destroy(post);
    if (c.thrown)
      rig.ui->Throw();
    else
      rig.ui->Drop();
    EXPECT_TRUE(box->enabled());
    rig.seconds(3.0);
    const float y = rig.obj(c.name)->transform().position().y;
    EXPECT_GT(y, 0.05f) << "lies on the floor";
    EXPECT_LT(y, 0.5f);
  }
}

TEST(Teddy, UnlocksTheSandboxOncePerInstallation) {
  const std::string data = freshDataDir("teddy-once");
  {
    InteractRig rig("English", data);
    rig.pickUp(kTeddy);
    EXPECT_TRUE(rig.ui->modPanel->activeSelf());
    EXPECT_EQ(rig.prefs->getInt("Mod"), 1);
    rig.ui->modPanel->setActive(false);
    rig.ui->Drop();
    rig.obj("teddy")->transform().setPosition(Vec3(kTeddy, 1.8f, 2.0f));
    rig.obj("teddy")->getComponent<Rigidbody>()->setUseGravity(false);
    rig.pickUp(kTeddy);
    EXPECT_EQ(rig.carried(), "teddy") << "an ordinary item with the night switch off";
    EXPECT_FALSE(rig.ui->modPanel->activeSelf()) << "not a second time";
  }
  InteractRig later("English", data);  // a later run of the game
  later.pickUp(kTeddy);
  EXPECT_FALSE(later.ui->modPanel->activeSelf());
}

TEST(Teddy, InTheNightItDropsWhatIsHeldAndAsksForTheNightEvent) {
  Krothable::krothabke = true;
  InteractRig rig;
  rig.pickUp(kTeddy);
  const double picked = rig.world->time().timeD();
  rig.seconds(0.5);
  rig.pickUp(kHammer);  // the deferred drop takes whatever is held
  while (rig.world->time().timeD() < picked + 1.1) rig.frames(1);
  EXPECT_EQ(rig.state->curItem.get(), nullptr);
  EXPECT_EQ(rig.obj("Hammer")->parent(), rig.obj("CREATEDITEMS"));
  EXPECT_EQ(rig.obj("teddy")->tag(), Name("Untagged"));
  // The night event begins with the far laugh on the level script's source.
  auto asked = [&] { return !rig.trace.oneShots("Manager").empty(); };
  while (rig.world->time().timeD() < picked + 1.9) rig.frames(1);
  EXPECT_FALSE(asked());
  while (rig.world->time().timeD() < picked + 2.1) rig.frames(1);
  EXPECT_TRUE(asked()) << "the level script's night event has begun";
  Krothable::krothabke = false;
}

}  // namespace
}  // namespace zirna::test

namespace zirna::test {
namespace {

// The game's item, plank and step templates: each item is taken into the
// hand at its carried pose and let go again; the nailed planks come off
// with the hammer; the broken step (raised off this fixture's floor, so
// the sight finds it first) takes the loose plank.
TEST(ItemTemplates, EachWorksThroughTheInteractButton) {
  InteractRig rig("English", "", "ItemTemplates");
  UI* ui = rig.ui;
  const char* names[] = {"Hammer", "Key", "SafeKey", "teddy", "Melon", "Lamp", "Cup", "Book", "doorPlank"};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(names[i]);
    GameObject* o = rig.world->findObject(names[i]);
    ASSERT_NE(o, nullptr);
    rig.face(4.0f * static_cast<float>(i));
    rig.press("G");
    rig.frames(1);
    ASSERT_NE(rig.state->curItem.get(), nullptr);
    EXPECT_EQ(&rig.state->curItem->gameObject(), o);
    EXPECT_EQ(o->parent(), rig.state->sway.get());
    rig.press("F");
    rig.frames(1);
    EXPECT_EQ(rig.state->curItem.get(), nullptr);
    EXPECT_EQ(o->parent(), rig.world->findObject("CREATEDITEMS"));
    rig.frames(30);
  }
  rig.world->findObject("Hammer")->transform().setPosition(Vec3(-8.0f, 1.8f, 0.6f));
  rig.face(-8.0f, -0.4f);
  ui->item = nullptr;
  rig.state->curItem = nullptr;
  // The hammer back in the hand, then the top plank knocked off.
  rig.world->findObject("Hammer")->getComponent<Item>()->Setup();
  rig.face(-8.0f, 0.2f);
  GameObject* nailed = rig.world->findPath("Barricade/doorPlank1");
  ASSERT_NE(nailed, nullptr);
  rig.press("G");
  rig.frames(1);
  EXPECT_EQ(nailed->parent(), nullptr) << "off the barricade";
  EXPECT_EQ(nailed->name(), "doorPlank");

  // The loose plank from the floor into the broken step.
  GameObject* loose = rig.world->findPath("CREATEDITEMS/doorPlank");
  ASSERT_NE(loose, nullptr);
  loose->getComponent<Item>()->Setup();
  rig.face(-16.0f, 1.0f);
  rig.script(R"({"do": "look_at", "path": "BrokenStep/woodStep"})");
  rig.frames(2);
  rig.press("G");
  rig.frames(2);
  EXPECT_TRUE(rig.state->setWoodPlank);
  EXPECT_EQ(loose->parent(), rig.world->findPath("BrokenStep/StepFrame"));
  // Where the template's frame puts it: across the step on the floor's edges, at its own size.
  EXPECT_LT(glm::distance(loose->transform().position(), Vec3(-16.0f, 0.645f, 2.5f)), 0.01f);
  EXPECT_LT(glm::distance(loose->transform().lossyScale(), Vec3(1.0f)), 0.01f);
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

}  // namespace
}  // namespace zirna::test

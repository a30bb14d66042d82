// The interact button on the things of the house: planks and the broken
// step, the jail door, the safe, openables, the night-event button, and the
// on-screen keys.
#include <gtest/gtest.h>

#include "interaction/Drawer.h"
#include "interaction/InteractRig.h"
#include "platform/anim/Animation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "player/Tools.h"
#include "story/One.h"

namespace zirna::test {
namespace {

// Each constant is the x coordinate of one thing's lane. rig.face() takes it to put the player
// before that thing, and a test can bring an object back into view at Vec3(lane, 1.8, 2). Each
// test builds its own InteractRig, so no object moves carry over; it then presses buttons and
// reads back the game state, captions, errors or recorded events.
constexpr float kHammer = 0, kSafeKey = 2, kLoosePlank = 8, kNailedPlank = 10, kStep = 12, kJailDoor = 14,
                kSafe = 16, kCupboard = -4, kDrawer = -8, kKrothButton = -12;

TEST(Planks, ALoosePlankTakenWithTheHammerInHandDropsTheHammerFirst) {
  InteractRig rig;
  rig.pickUp(kHammer);
  ASSERT_EQ(rig.carried(), "Hammer");
  rig.pickUp(kLoosePlank);
  EXPECT_EQ(rig.carried(), "doorPlank");
  GameObject* hammer = rig.obj("Hammer");
  // A drop puts the item under CREATEDITEMS while a throw leaves it without a parent, so the
  // parent tells which release ran.
  EXPECT_EQ(hammer->parent(), rig.obj("CREATEDITEMS")) << "dropped, not thrown";
  EXPECT_NE(hammer->getComponent<Rigidbody>(), nullptr);
  GameObject* plank = rig.obj("doorPlank");
  EXPECT_EQ(plank->parent(), rig.state->sway.get());
  EXPECT_FALSE(plank->getComponent<BoxCollider>()->enabled()) << "a carried plank has no box";
  EXPECT_TRUE(rig.ui->dropButton->activeSelf());
  // The streamed front() is evaluated only when the check fails, which means there is at least one
  // error to show.
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(Planks, TheHammerKnocksANailedPlankLooseAndTheNextPressPicksItUp) {
  InteractRig rig;
  rig.face(kNailedPlank);
  rig.interact();
  EXPECT_EQ(rig.caption(), "I need a hammer");
  ASSERT_NE(rig.obj("doorPlank1"), nullptr) << "still nailed";

  rig.pickUp(kHammer);
  rig.face(kNailedPlank);
  // Taken before the press: the push shows in the velocity only after a physics step, so the loop
  // below waits on fixed time, not on a count of frames.
  const double before = rig.fixedTime();
  // The pointer is fetched while the plank still has this name, because the press renames it to
  // "doorPlank".
  GameObject* plank = rig.obj("doorPlank1");
  rig.interact();
  EXPECT_EQ(plank->name(), "doorPlank");
  EXPECT_EQ(plank->parent(), nullptr) << "off the barricade";
  Rigidbody* body = plank->getComponent<Rigidbody>();
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
  EXPECT_EQ(rig.carried(), "Hammer") << "the hammer stays in the hand";
  while (rig.fixedTime() < before + 0.03) rig.frames(1);
  // 150 along the world's forward axis over one 0.02 s step: 3 units/s.
  EXPECT_NEAR(body->velocity().z, 3.0f, 0.2f);

  // Caught mid-air in front of the player again, it is now a loose plank.
  body->setUseGravity(false);
  // The knock left the plank moving at about 3 units/s; unless stopped it would drift off the spot
  // where the player is to find it.
  body->setVelocity(Vec3(0.0f));
  plank->transform().setPosition(Vec3(kNailedPlank, 1.8f, 2.0f));
  rig.face(kNailedPlank);
  rig.interact();
  EXPECT_EQ(rig.state->curItem.get(), plank->getComponent<Item>());
  EXPECT_EQ(rig.obj("Hammer")->parent(), rig.obj("CREATEDITEMS"));
}

TEST(Planks, TheBrokenStepTakesOnlyThePlank) {
  struct Case {
    float carry;  // lane of what is carried, or NaN: nothing
    bool sets;
  };
  // NaN stands for empty hands because 0 is a real lane, the hammer's. NaN is unequal even to
  // itself, so the code below has to ask std::isnan.
  const float nothing = std::nanf("");
  for (const Case& c : {Case{kHammer, false}, Case{nothing, false}, Case{kLoosePlank, true}}) {
    SCOPED_TRACE(std::isnan(c.carry) ? std::string("nothing") : "lane " + std::to_string(c.carry));
    InteractRig rig;
    if (!std::isnan(c.carry)) rig.pickUp(c.carry);
    // Remembered before the press, since placing the plank clears curItem. It is null for empty
    // hands, and the refused case then expects null again.
    GameObject* carried = rig.state->curItem ? &rig.state->curItem->gameObject() : nullptr;
    rig.face(kStep);
    rig.interact();
    rig.frames(1);
    EXPECT_EQ(rig.state->setWoodPlank, c.sets);
    // A missing object makes the left side true, so both triggers must be gone exactly when the
    // plank was set.
    EXPECT_EQ(rig.obj("FallTrig") == nullptr, c.sets);
    EXPECT_EQ(rig.obj("FallTrig2") == nullptr, c.sets);
    if (!c.sets) {
      EXPECT_EQ(rig.state->curItem ? &rig.state->curItem->gameObject() : nullptr, carried) << "nothing changes hands";
      // The checks below are for a placed plank; with empty hands carried is null and they would
      // dereference it.
      continue;
    }
    EXPECT_EQ(rig.state->curItem.get(), nullptr);
    EXPECT_FALSE(rig.ui->dropButton->activeSelf());
    // The plank is now part of the stairs: it has no body, so it cannot fall, and its box, off in
    // the hand, is on again. The pose below is local to Stairs.
    EXPECT_EQ(carried->parent(), rig.obj("Stairs"));
    EXPECT_EQ(carried->getComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(carried->getComponent<BoxCollider>()->enabled());
    EXPECT_EQ(carried->tag(), Name("Untagged"));
    const Transform& t = carried->transform();
    EXPECT_NEAR(glm::distance(t.localPosition(), Vec3(-12.78f, 3.41f, -0.78f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(t.localScale(), Vec3(0.065f, 0.42f, 0.01f)), 0.0f, 1e-6f);
    EXPECT_NEAR(t.localEulerAngles().x, 90.0f, 1e-3f);
    EXPECT_FALSE(rig.one()->woodRender->gameObject().activeSelf()) << "the preview goes";
  }
}

TEST(JailDoor, AnyItemUnlocksThenPressesOpenAndCloseWithoutSound) {
  InteractRig rig;
  rig.face(kJailDoor);
  rig.interact();
  EXPECT_EQ(rig.caption(), "I need a Jail Key");
  EXPECT_TRUE(rig.ui->JdoorLocked);

  rig.pickUp(kHammer);  // not a key: the lock does not look
  rig.face(kJailDoor);
  // Cleared here so that the counts at the end cover just the unlocking press, one opening and one
  // closing.
  rig.trace.events.clear();
  rig.interact();
  EXPECT_FALSE(rig.ui->JdoorLocked);
  EXPECT_EQ(rig.caption(), "Unlocked");
  EXPECT_EQ(rig.carried(), "Hammer");
  Drawer* door = rig.obj("door")->getComponent<Drawer>();
  EXPECT_EQ(rig.ui->drawer.get(), door);
  // Index 0 is shut and 1 is open. Unlocking uses up the whole press, so the door needs another
  // one to move.
  EXPECT_EQ(door->index, 0) << "the door does not move on this press";

  rig.interact();
  EXPECT_EQ(door->index, 1);
  rig.interact();
  EXPECT_EQ(door->index, 0);
  EXPECT_EQ(rig.events("anim", "trigger", "name", "open"), 1);
  EXPECT_EQ(rig.events("anim", "trigger", "name", "close"), 1);
  EXPECT_EQ(rig.events("audio", "oneshot", "source", "door"), 0);
}

TEST(Safe, OpensOnlyWithTheSafeKey) {
  InteractRig rig;
  rig.pickUp(kHammer);
  rig.face(kSafe);
  rig.interact();
  EXPECT_EQ(rig.caption(), "I need a Safe Key");
  Animation* clip = rig.obj("SafeDoor")->getComponent<Animation>();
  EXPECT_FALSE(clip->isPlaying());

  // The hammer is let go by this pick-up, as one item is carried at a time.
  rig.pickUp(kSafeKey);
  rig.face(kSafe);
  rig.interact();
  EXPECT_TRUE(clip->isPlaying("openSafe"));
  EXPECT_FALSE(rig.obj("SafeDoor")->getComponent<MeshCollider>()->enabled());
  EXPECT_EQ(rig.carried(), "SafeKey");
}

TEST(Openables, HingedOnesSoundBothWaysAndDrawersIgnorePressesMidSlide) {
  InteractRig rig;
  rig.face(kCupboard);
  Drawer* cupboard = rig.obj("Cupboard")->getComponent<Drawer>();
  rig.interact();
  EXPECT_EQ(cupboard->index, 1);
  rig.interact();
  EXPECT_EQ(cupboard->index, 0);
  EXPECT_EQ(rig.events("audio", "oneshot", "clip", "door_open.ogg"), 1);
  EXPECT_EQ(rig.events("audio", "oneshot", "clip", "door_close.ogg"), 1);

  rig.face(kDrawer);
  Drawer* drawer = rig.obj("Drawer")->getComponent<Drawer>();
  rig.interact();
  EXPECT_EQ(drawer->index, 1);
  // The press is lost, not saved for later: had it counted, the press after the wait would bring
  // the index back to 1 instead of 0.
  rig.interact();  // still sliding out
  EXPECT_EQ(drawer->index, 1);
  rig.seconds(0.5);
  rig.interact();
  EXPECT_EQ(drawer->index, 0);
  EXPECT_EQ(rig.events("audio", "oneshot", "source", "Chest/Drawer"), 0) << "drawers slide silently";
}

TEST(NightEvent, TheButtonOpensItsDoorOnce) {
  InteractRig rig;
  rig.face(kKrothButton);
  rig.interact();
  EXPECT_TRUE(rig.one()->openedKrothDoor);
  EXPECT_EQ(rig.events("anim", "play", "name", "krothDoor"), 1);
  // The test presses a single time; that the button is spent is read from its box being off.
  EXPECT_FALSE(rig.obj("krothButton")->getComponent<BoxCollider>()->enabled());
}

TEST(KeyMap, TheSuitKeyHidesTheSuitButtonEvenWhenTakingItOffFails) {
  InteractRig rig;
  rig.frames(1);
  rig.state->ToggleSuit();  // on
  ASSERT_TRUE(rig.state->inSuit);
  EXPECT_TRUE(rig.ui->suitButn->activeSelf());
  rig.placeAt(Vec3(30.0f, 1.12f, 0.0f));  // the closet: no room for the suit
  rig.press("H");
  rig.frames(1);
  EXPECT_FALSE(rig.ui->suitButn->activeSelf()) << "hidden at once";
  // By now the attempt has failed and logged "no spawning". The player is still in the suit, and
  // the button stays hidden all the same.
  rig.seconds(2.2);
  EXPECT_TRUE(rig.state->inSuit);
  EXPECT_FALSE(rig.ui->suitButn->activeSelf());
  EXPECT_NE(std::find(rig.logs.begin(), rig.logs.end(), "no spawning"), rig.logs.end());
}

TEST(KeyMap, BothFlagsAtOnceAreReported) {
  InteractRig rig;
  rig.frames(1);
  // Cleared so that the search at the end can match only a line reported from here on.
  rig.errors.clear();
  rig.state->ray = false;  // keep the scan from rewriting the flags
  rig.frames(1);
  Tools::Openable = Tools::Item = true;
  rig.frames(1);
  // These flags are static and outlive the rig, so they are put back before the check to keep them
  // out of later tests.
  Tools::Openable = Tools::Item = false;
  EXPECT_NE(std::find(rig.errors.begin(), rig.errors.end(), "both tools and openalbe"), rig.errors.end());
}

}  // namespace
}  // namespace zirna::test

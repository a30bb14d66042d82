// The player's sight scan and reactions on a small room with the in-game
// screen, a level script, items, an openable, the broken step, a bear trap
// and a closet too narrow for the empty suit.
#include <gtest/gtest.h>

#include <algorithm>

#include "interaction/Drawer.h"
#include "interaction/Item.h"
#include "interaction/UI.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerRig.h"
#include "story/AudClips.h"
#include "story/One.h"

using namespace zirna;
using test::PlayerRig;

namespace {

// Drives the player's code directly and reads its effect on the in-game screen, the trace and the
// logs between stepped frames. A test moves the player or calls a method on `state`, runs a set
// number of 1/60 s frames, then checks what changed, so the frame counts are the timing under
// test. The constructor looks up the UI and `One` once, after the base class has loaded the scene,
// and keeps raw pointers to them. Each rig has its own world, and the table tests build a new one
// per case so that nothing carries over.
struct ScanRig : PlayerRig {
  ScanRig() : PlayerRig("PlayerScan") {
    ui = world->findFirst<UI>();
    one = world->findFirst<One>();
  }
  GameObject* obj(const char* name) const { return world->findObject(name); }
  Item* item(const char* name) const { return obj(name)->getComponent<Item>(); }
  bool buttonShown() const { return ui->openButton->activeSelf(); }
  bool previewShown() const { return one->woodRender->enabled(); }
  const std::string& caption() const { return ui->cc->text(); }
  // Moves the player without letting physics settle, so the gaze jumps
  // from one target to the next between two frames.
  void jumpTo(const Vec3& p) {
    // No frame runs here, unlike in placeAt(), so the scan sees the new spot only once the caller
    // steps one.
    player->transform().setPosition(p);
    body->setVelocity(Vec3(0.0f));
  }
  // Counts what was recorded since the events were last cleared. The order of the tests matters:
  // `op` and `name` are read through a const reference, which must not be asked for a missing key,
  // so every `ev` entry needs an `op` and every matching `op` a `name`.
  int eventCount(const char* ev, const char* op, const std::string& name) const {
    return static_cast<int>(std::count_if(trace.events.begin(), trace.events.end(), [&](const test::Recorded& e) {
      return e.ev == ev && e.fields["op"] == op && e.fields["name"] == name;
    }));
  }
  UI* ui = nullptr;
  One* one = nullptr;
};

TEST(PlayerScan, TheFirstItemLookedAtStaysRememberedUntilNothingIsAhead) {
  ScanRig rig;
  rig.frames(1);
  EXPECT_TRUE(rig.buttonShown()) << "the key is 2 units ahead";
  EXPECT_EQ(rig.caption(), "Key");
  EXPECT_EQ(rig.ui->item.get(), nullptr) << "remembered one frame later";
  rig.frames(1);
  EXPECT_EQ(rig.ui->item.get(), rig.item("Key"));

  rig.jumpTo(Vec3(0.8f, 1.12f, 0.0f));  // straight on to the cup, never missing
  rig.frames(3);
  EXPECT_TRUE(rig.buttonShown());
  // The caption follows the gaze while `ui->item` does not, so the two name different items here.
  EXPECT_EQ(rig.caption(), "Cup");
  EXPECT_EQ(rig.ui->item.get(), rig.item("Key")) << "the first item stays remembered";

  // One frame without a target clears the button, the item and the caption together; that reset is
  // what lets the cup be remembered below.
  rig.jumpTo(Vec3(3.0f, 1.12f, 0.0f));  // nothing ahead
  rig.frames(1);
  EXPECT_FALSE(rig.buttonShown());
  EXPECT_EQ(rig.ui->item.get(), nullptr);
  EXPECT_EQ(rig.caption(), "");

  rig.jumpTo(Vec3(0.8f, 1.12f, 0.0f));
  // One frame shows the item and the next remembers it, so two are the least that can pass.
  rig.frames(2);
  EXPECT_EQ(rig.ui->item.get(), rig.item("Cup"));

  rig.jumpTo(Vec3(-6.0f, 1.12f, 0.0f));  // the openable
  rig.frames(2);
  Drawer* cupboard = rig.obj("Cupboard")->getComponent<Drawer>();
  EXPECT_EQ(rig.ui->drawer.get(), cupboard);
  EXPECT_EQ(rig.ui->curAnim.get(), rig.obj("Cupboard")->getComponent<Animator>());
  EXPECT_TRUE(rig.buttonShown());
  // The message is built only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(PlayerScan, TheBrokenStepIsOfferedOnlyWithThePlankInHand) {
  struct Case {
    const char* carried;  // nullptr: nothing
    bool plankSet;
    bool offered;
  };
  // Nothing in hand, the wrong item, the plank when one is already set, and the plank with none
  // set: only the last may offer the step.
  const Case cases[] = {
      {nullptr, false, false}, {"teddy", false, false}, {"doorPlank", true, false}, {"doorPlank", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.carried ? c.carried : "nothing") + (c.plankSet ? ", plank set" : ""));
    ScanRig rig;
    rig.jumpTo(Vec3(6.0f, 1.12f, 0.0f));
    if (c.carried) rig.state->curItem = rig.item(c.carried);
    rig.state->setWoodPlank = c.plankSet;
    // Collected over all 30 frames, so a button that shows for a single frame still fails the
    // cases where nothing is offered.
    bool everShown = false;
    for (int i = 0; i < 30; ++i) {
      rig.frames(1);
      everShown = everShown || rig.buttonShown();
    }
    EXPECT_EQ(everShown, c.offered);
    EXPECT_EQ(rig.previewShown(), c.offered);

    rig.jumpTo(Vec3(3.0f, 1.12f, 0.0f));  // looking away hides the preview again
    rig.frames(1);
    EXPECT_FALSE(rig.buttonShown());
    EXPECT_FALSE(rig.previewShown());
  }
}

TEST(PlayerScan, DisablingStopsTheScanAndEnablingRestartsIt) {
  ScanRig rig;
  rig.frames(2);
  rig.state->setEnabled(false);
  EXPECT_FALSE(rig.state->ray);
  rig.jumpTo(Vec3(3.0f, 1.12f, 0.0f));
  rig.frames(3);
  // Nothing is ahead any more, so the button left over from the key shows that no scan ran.
  EXPECT_TRUE(rig.buttonShown()) << "nobody scans while disabled";
  rig.state->setEnabled(true);
  rig.frames(1);
  EXPECT_FALSE(rig.buttonShown());
}

TEST(PlayerTrap, ThreeSecondsHeldOneLetGoNeedsAboutThreeMore) {
  ScanRig rig;
  rig.frames(2);
  Animator* trap = rig.obj("Trap")->getComponent<Animator>();
  rig.state->BearTrap(*trap);
  EXPECT_TRUE(rig.state->inBearTrap);
  EXPECT_FALSE(rig.ui->controls->activeSelf());
  EXPECT_TRUE(rig.ui->bearTrapButton->activeSelf());
  EXPECT_TRUE(rig.ui->bearTrapProg->gameObject().activeSelf());
  EXPECT_TRUE(rig.ui->blood->gameObject().activeSelf());
  // A forward y below -0.8 means more than about 53 degrees down.
  EXPECT_LT(rig.camera->transform().forward().y, -0.8f) << "looking steeply down";

  rig.ui->releasingTrap = true;
  rig.frames(180);
  EXPECT_NEAR(rig.state->releaseTime, 3.0f, 0.05f);
  rig.ui->releasingTrap = false;
  rig.frames(60);
  EXPECT_NEAR(rig.state->releaseTime, 2.0f, 0.05f);
  // 180 frames held give 3 s and 60 let go take 1 s back; 2 s filling 0.4 makes 5 s in all, so 3 s
  // or 180 frames remain.
  EXPECT_NEAR(rig.ui->bearTrapProg->fillAmount, 0.4f, 0.01f);
  EXPECT_TRUE(rig.state->inBearTrap);

  rig.ui->releasingTrap = true;
  int held = 0;
  // The limit ends the loop if the trap never opens; `held` is then 400 and fails the check below.
  while (rig.state->inBearTrap && held < 400) {
    rig.frames(1);
    ++held;
  }
  EXPECT_NEAR(held, 180, 3) << "about 3 s more";
  EXPECT_EQ(rig.eventCount("anim", "trigger", "done"), 0);
  rig.frames(1);  // freedom is noticed on the next frame
  EXPECT_EQ(rig.eventCount("anim", "trigger", "done"), 1);
  EXPECT_FALSE(rig.ui->releasingTrap);
  EXPECT_EQ(rig.state->releaseTime, 0.0f);
  EXPECT_TRUE(rig.ui->controls->activeSelf());
  EXPECT_FALSE(rig.ui->bearTrapButton->activeSelf());
  EXPECT_FALSE(rig.ui->bearTrapProg->gameObject().activeSelf());
  // Counted from the frame that sent the trigger: 118 frames are 1.97 s, and the 4 after them make
  // 2.03 s.
  rig.frames(118);
  EXPECT_NE(rig.obj("Trap"), nullptr);
  rig.frames(4);
  EXPECT_EQ(rig.obj("Trap"), nullptr) << "gone 2 s after it opened";
}

TEST(PlayerTrap, AnInvinciblePlayerOnlySpringsTheTrap) {
  ScanRig rig;
  rig.frames(2);
  rig.state->invincible = true;
  // Set beforehand so that a reset inside BearTrap() would show.
  rig.ui->releasingTrap = true;
  rig.state->BearTrap(*rig.obj("Trap")->getComponent<Animator>());
  EXPECT_FALSE(rig.state->inBearTrap);
  EXPECT_TRUE(rig.ui->releasingTrap) << "the controls are not touched";
  EXPECT_EQ(rig.eventCount("anim", "trigger", "done"), 1);
  rig.frames(125);
  EXPECT_EQ(rig.obj("Trap"), nullptr);
}

TEST(PlayerSuit, OnAndOffBesideThePlayerOrNotAtAllInACloset) {
  struct Case {
    const char* label;
    Vec3 at;
    float yaw;
    const char* removedWall;  // nullptr: every wall stands (or no closet)
    bool comesOff;
    Vec3 offset;  // where the suit lands, from the player
  };
  const Case cases[] = {
      {"open room", Vec3(-15.0f, 1.12f, 10.0f), 0.0f, nullptr, true, Vec3(0, 0, 1.7f)},
      {"closet", Vec3(30.0f, 1.12f, 0.0f), 0.0f, nullptr, false, Vec3(0.0f)},
      {"closet open to the east", Vec3(30.0f, 1.12f, 0.0f), 0.0f, "Closet/E", true, Vec3(1.7f, 0, 0)},
      // Facing east, the forward test is turned once more and looks south.
      {"facing east, open to the south", Vec3(30.0f, 1.12f, 0.0f), 90.0f, "Closet/S", true, Vec3(0, 0, 1.7f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScanRig rig;
    // Done before the player is placed, so the opening is there for the whole case.
    if (c.removedWall) rig.world->findPath(c.removedWall)->setActive(false);
    rig.placeAt(c.at, 10);
    GameObject* suit = rig.one->gBrom.get();
    rig.state->ToggleSuit();
    EXPECT_TRUE(rig.state->inSuit);
    EXPECT_FALSE(suit->activeSelf());
    EXPECT_TRUE(rig.state->hed->activeSelf());
    EXPECT_FLOAT_EQ(rig.fp->Speed, 0.04f);
    EXPECT_FALSE(rig.ui->crouchButn->activeSelf());
    EXPECT_TRUE(rig.ui->suitButn->activeSelf());
    EXPECT_TRUE(rig.state->fading);
    rig.frames(61);
    EXPECT_NEAR(rig.ui->blk->fadeColor().w, 1.0f, 1e-4f) << "black after 1 s";
    // 61 + 120 = 181 frames, about 3.02 s: one second of fading and two of black. `fading` is
    // already false here although the screen has yet to clear.
    rig.frames(120);
    EXPECT_FALSE(rig.state->fading);
    rig.frames(61);
    EXPECT_NEAR(rig.ui->blk->fadeColor().w, 0.0f, 1e-4f) << "clear again 1 s after the 2 s hold";

    // Turned only now, with no frame before the toggle, so `p` is exactly where the player stands
    // when the suit is placed.
    rig.player->transform().setEulerAngles(Vec3(0.0f, c.yaw, 0.0f));
    const Vec3 p = rig.player->transform().position();
    // Leaves only the second toggle's lines for the "no spawning" count.
    rig.logs.clear();
    rig.state->ToggleSuit();
    EXPECT_EQ(rig.state->inSuit, !c.comesOff);
    EXPECT_EQ(suit->activeSelf(), c.comesOff);
    EXPECT_EQ(rig.state->hed->activeSelf(), !c.comesOff);
    EXPECT_FLOAT_EQ(rig.fp->Speed, c.comesOff ? 0.05f : 0.04f);
    EXPECT_EQ(rig.ui->crouchButn->activeSelf(), c.comesOff);
    EXPECT_EQ(std::count(rig.logs.begin(), rig.logs.end(), "no spawning"), c.comesOff ? 0 : 1);
    if (c.comesOff) {
      const Vec3 d = suit->transform().position() - p;
      EXPECT_NEAR(d.x, c.offset.x, 1e-4f);
      EXPECT_NEAR(d.y, c.offset.y, 1e-4f);
      EXPECT_NEAR(d.z, c.offset.z, 1e-4f);
    }
  }
}

TEST(PlayerDeath, AFallLoadsTheMenuThreeSecondsLater) {
  ScanRig rig;
  // A settle count of 0 runs no frames, so the player is still up in the air.
  rig.placeAt(Vec3(-15.0f, 8.0f, 10.0f), 0);
  rig.frames(1);
  rig.state->FallenTrig();
  EXPECT_FALSE(rig.state->dead) << "only a falling player dies";

  // Sets the falling state by hand, so the test needs no real drop.
  rig.fp->SetFall();
  rig.trace.events.clear();
  const double start = rig.world->time().timeD();
  rig.state->FallenTrig();
  EXPECT_TRUE(rig.state->dead);
  EXPECT_FALSE(rig.ui->controls->activeSelf());
  EXPECT_FALSE(rig.ui->pauseBtn->activeSelf());
  EXPECT_FALSE(rig.ui->modBttn->activeSelf());
  EXPECT_TRUE(rig.ui->blood->gameObject().activeSelf());
  EXPECT_EQ(rig.eventCount("anim", "trigger", "dead"), 1);
  EXPECT_FALSE(rig.obj("Manager")->getComponent<AudioSource>()->isPlaying()) << "the background stops";
  AudioSource* sfx = rig.obj("SFX")->getComponent<AudioSource>();
  EXPECT_FLOAT_EQ(sfx->volume, 1.0f);
  ASSERT_EQ(rig.trace.oneShots("SFX").size(), 1u);

  // The load is recognised by an error line that names the menu, not by a change of scene, so the
  // check depends on that message.
  auto menuAsked = [&] {
    return std::any_of(rig.errors.begin(), rig.errors.end(),
                       [](const std::string& e) { return e.find("Menu") != std::string::npos; });
  };
  // Negative until the menu is asked for; the loop gives up after 240 frames, or 4 s.
  double at = -1.0;
  for (int i = 0; i < 240 && at < 0.0; ++i) {
    rig.frames(1);
    const double since = rig.world->time().timeD() - start;
    if (since > 2.5 && since < 2.9) {
      EXPECT_GT(rig.ui->blk->fadeColor().w, 0.3f) << "fading to black";
    }
    if (menuAsked()) at = rig.world->time().timeD();
  }
  ASSERT_GT(at, 0.0) << "the menu was never loaded";
  // Allows two and a half frames either way, about 0.04 s.
  EXPECT_NEAR(at - start, 3.0, 2.5 / 60.0);
}

TEST(PlayerHit, ScreamsOnSfxAndRestartsTheBloodFlash) {
  ScanRig rig;
  rig.frames(2);
  rig.trace.events.clear();
  rig.state->RecieveHit();
  UiImage* blood = rig.ui->blood.get();
  EXPECT_TRUE(blood->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(blood->fadeColor().w, 1.0f);
  rig.frames(45);
  EXPECT_NEAR(blood->fadeColor().w, 0.5f, 0.05f);
  // Without a restart the alpha would stay near 0.5 here and be lower still after the next 45
  // frames.
  rig.state->RecieveHit();
  EXPECT_FLOAT_EQ(blood->fadeColor().w, 1.0f) << "a new hit restarts the flash";
  rig.frames(45);
  EXPECT_NEAR(blood->fadeColor().w, 0.5f, 0.05f);

  // The checks run on every one-shot recorded, so any other sound in these frames fails the test
  // too.
  int screams = 0;
  for (const test::Recorded& e : rig.trace.events)
    if (e.ev == "audio" && e.fields["op"] == "oneshot") {  // NOLINT
      EXPECT_EQ(e.fields["source"], "SFX");
      EXPECT_EQ(e.fields["clip"], "scream.ogg");
      EXPECT_FLOAT_EQ(e.fields["volume"].get<float>(), 0.3f) << "the source's own volume, scale 1";
      ++screams;
    }
  EXPECT_EQ(screams, 2);
  EXPECT_FALSE(rig.state->dead);
  EXPECT_FALSE(rig.state->inBearTrap);
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

}  // namespace

namespace {

TEST(SoundBank, OneBankForTheWholeRunAndAPlacedSecondOneGoes) {
  ScanRig rig;  // the room's bank, "Bank", stands in for the one made at boot
  rig.frames(1);
  AudClips* first = rig.world->findFirst<AudClips>();
  ASSERT_NE(first, nullptr);
  std::string err;
  // The rig's own pointers are not looked up again after this load, so only the world and `first`
  // are used from here on.
  ASSERT_TRUE(rig.world->loadSceneNow("SoundBankPlaced", err)) << err;
  rig.frames(1);
  std::vector<AudClips*> banks;
  rig.world->findAll(banks, true);
  // Stops the test on a wrong count, since `banks[0]` is read next.
  ASSERT_EQ(banks.size(), 1u);
  EXPECT_EQ(banks[0], first) << "kept across the scene load";
  EXPECT_EQ(rig.world->findObject("AUDCLIPS"), nullptr) << "the placed bank removed itself";
  EXPECT_EQ(first->ahhh.name(), "scream.ogg");
}

}  // namespace

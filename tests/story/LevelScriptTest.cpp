// The level script on the story fixture: its set-up, nightfall, the
// breaking floor, the night-event button and the night event.
#include <gtest/gtest.h>

#include "enemies/FollowLook.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "story/StoryRig.h"

namespace zirna::test {
namespace {

// Sets the static night flag for one scope. The destructor writes true, not the value found
// before, so the tests that follow start from night whatever ran here.
struct NightTime {
  explicit NightTime(bool on) { One::nightTime = on; }
  ~NightTime() { One::nightTime = true; }
};

TEST(LevelScript, CacheWithAndWithoutABankByDayAndByNight) {
  struct Case {
    bool bank, night;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(std::string(c.bank ? "bank, " : "no bank, ") + (c.night ? "night" : "day"));
    // Declared before the rig, so the flag is already set while the scene loads, and reset only
    // after the rig is destroyed, since locals go in reverse order.
    NightTime night(c.night);
    StoryRig rig("Story", c.bank);
    rig.frames(1);
    One& one = *rig.one;
    // Exactly one such line counts: without a bank the script must say so once, and a repeat of
    // the line would fail the case as well.
    const bool noBankLine = std::count(rig.logs.begin(), rig.logs.end(), "auds null") == 1;
    EXPECT_EQ(noBankLine, !c.bank);
    EXPECT_EQ(static_cast<bool>(one.auds), c.bank);
    EXPECT_EQ(one.player.get(), rig.player);
    EXPECT_EQ(one.fp.get(), rig.fp);
    EXPECT_EQ(one.bkGround.get(), one.gameObject().getComponent<AudioSource>());
    EXPECT_EQ(one.SFX->gameObject().name(), "SFX");
    EXPECT_EQ(one.bell1->gameObject().name(), "Bell1");
    EXPECT_EQ(one.bell2->gameObject().name(), "Bell2");
    // The night-event character, the prisoner and the plank preview hidden.
    EXPECT_FALSE(one.brom->activeSelf());
    EXPECT_FALSE(one.tavik->gameObject().activeSelf());
    EXPECT_EQ(one.woodRender.get(), rig.obj("BrokenStep/StepFrame/PlankPreview")->getComponent<MeshRenderer>());
    EXPECT_FALSE(one.woodRender->enabled());
    // The eight floor pieces, "piece" first; only it still meets the player.
    ASSERT_EQ(one.rigidbodies.size(), 8u);
    auto* physics = rig.world->system<PhysicsWorld>();
    CapsuleCollider* capsule = rig.player->getComponent<CapsuleCollider>();
    for (int k = 0; k < 8; ++k) {
      // The first piece has no number: k = 0 gives "piece", k = 3 gives "piece3". The order of the
      // list is checked too, because index 0 is the one piece left colliding with the player.
      const std::string name = k == 0 ? "piece" : "piece" + std::to_string(k);
      EXPECT_EQ(one.rigidbodies[k]->gameObject().name(), name);
      EXPECT_EQ(physics->collisionIgnored(*one.rigidbodies[k]->gameObject().getComponent<BoxCollider>(), *capsule), k > 0)
          << name;
    }
    // The day look: no fog, the level's own sky. The night keeps the scene's.
    auto* look = rig.world->system<RenderSystem>();
    EXPECT_EQ(look->fogEnabled(), c.night);
    // Both skies are compared in their serialised form, so a difference in any serialised setting
    // fails, not just a different texture or colour.
    EXPECT_EQ(look->sky().toJson(), (c.night ? look->sceneSettings().sky : one.skyMat).toJson());
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
  }
}

TEST(LevelScript, NightfallHandsThePlayerControlAfterSevenSeconds) {
  StoryRig rig;
  rig.seconds(1.5);  // the level has opened from black
  UI& ui = *rig.ui;
  // As the story level opens: controls, pause button and objective hidden.
  ui.controls->setActive(false);
  ui.pauseBtn->setActive(false);
  ui.objectiveTxt->gameObject().setActive(false);
  // Taken before the message with no frame in between, so the times below count from the moment
  // nightfall is asked for.
  const double t0 = rig.now();
  rig.message("StartNight");
  EXPECT_TRUE(rig.one->startedNight);
  EXPECT_EQ(rig.one->bkGround->clip.name(), "theme.ogg");
  EXPECT_TRUE(rig.one->bkGround->isPlaying());
  rig.seconds(0.5);
  EXPECT_NEAR(ui.blk->fadeColor().w, 0.5f, 0.05f) << "to black over 1 s";
  // The steps straddle the 1 s mark: 30 + 27 frames is 0.95 s, with "Skit" still there, and 6 more
  // make 1.05 s, with it gone.
  rig.seconds(0.45);
  EXPECT_NE(rig.obj("Skit"), nullptr);
  rig.seconds(0.1);
  EXPECT_EQ(rig.obj("Skit"), nullptr) << "the cut-scene removed at 1 s";
  rig.seconds(6.5);
  // The search starts just after t0 because the three objects were hidden by hand at t0 itself;
  // without the offset the hiding of the objective could be matched at 0 s instead of the one at 6
  // s. An event that never comes gives -1 - t0, which fails the checks.
  auto at = [&](const char* object, bool value) { return rig.firstAt("active", object, "value", value, t0 + 1e-3) - t0; };
  EXPECT_NEAR(at("Canvas/Objective", true), 1.0, 1e-6);
  EXPECT_NEAR(at("Canvas/Pause", true), 6.0, 1e-6);
  EXPECT_NEAR(at("Canvas/Objective", false), 6.0, 1e-6);
  EXPECT_NEAR(at("Canvas/Controls", true), 7.0, 1e-6);
  EXPECT_NEAR(at("tavik", true), 7.0, 1e-6);
  EXPECT_FLOAT_EQ(ui.blk->fadeColor().w, 0.0f) << "and back from black over 1 s";
  EXPECT_EQ(rig.one->fl.get(), rig.world->findFirst<FollowLook>());
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(LevelScript, TheFloorBreaksOncePiecesFallThroughThePlayerButTheFirstPushes) {
  // The boards hang in a row at z = 4, "piece" at x = 0 and "piece<n>" at x = 2n.
  struct Case {
    const char* piece;
    float x;
    bool throughThePlayer;
  };
  for (const Case c : {Case{"piece3", 6.0f, true}, Case{"piece", 0.0f, false}}) {
    SCOPED_TRACE(c.piece);
    StoryRig rig;
    // The player stands directly below the board under test before the floor breaks, so its fall
    // has to meet the capsule or pass through it.
    rig.placeAt(Vec3(c.x, 1.12f, 4.0f));
    rig.message("BreakFloor");
    rig.seconds(2.0);
    GameObject* board = rig.obj(c.piece);
    const Vec3 p = board->transform().position();
    if (c.throughThePlayer) {
      EXPECT_LT(p.y, 0.5f) << "on the floor, inside the player";
      EXPECT_NEAR(p.x, c.x, 0.05f);
    } else {
      // Either outcome will do, as the physics may leave the board resting above the player or tip
      // it off to one side; only a straight fall through him fails both halves.
      EXPECT_TRUE(p.y > 2.0f || std::abs(p.x - c.x) > 0.5f) << "stopped by the player or pushed aside: " << p.x << " " << p.y;
    }
    const Vec3 before = board->transform().position();
    rig.message("BreakFloor");
    rig.seconds(1.0);
    EXPECT_LT(glm::length(board->transform().position() - before), 0.05f) << "a second break moves nothing";
    const auto shots = rig.events("audio", "SFX");
    // One sound for each message. The count holds because the run ends long before the cut-scene's
    // first door sound on "SFX" at 10.3 s.
    ASSERT_EQ(shots.size(), 2u) << "but sounds again";
    EXPECT_EQ(shots[1]->fields["clip"], "break_floor.ogg");
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
  }
}

TEST(LevelScript, ABellRestartsWhileSwingingAndTheLaughIsTheBanksFifthClip) {
  StoryRig rig;
  rig.frames(1);
  rig.message("Bell1");
  rig.seconds(1.0);
  Animator& bell = *rig.one->bell1;
  // Must hold before the time is read, since normalizedTime belongs to whichever state is playing.
  ASSERT_TRUE(bell.isInState(Name("bell_swing")));
  const float swung = bell.normalizedTime();
  EXPECT_GT(swung, 0.2f);
  rig.message("Bell1");
  rig.frames(1);
  // A swing that simply went on would be past the earlier value by now. One that restarted has had
  // about a frame against roughly sixty, far below a quarter.
  EXPECT_LT(bell.normalizedTime(), swung / 4) << "the swing starts over";
  int plays = 0;
  for (const Recorded* e : rig.events("audio", "Bell1")) plays += e->fields["op"] == "play";
  EXPECT_EQ(plays, 2) << "and so does the ringing";
  EXPECT_TRUE(rig.events("anim", "Bell2").empty());
  rig.message("Laugh");
  ASSERT_FALSE(rig.events("audio", "SFX").empty());
  EXPECT_EQ(rig.events("audio", "SFX").back()->fields["clip"], "laugh.ogg");
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(LevelScript, TheNightEventButtonWorksOnce) {
  StoryRig rig;
  rig.frames(1);
  rig.placeAt(Vec3(1.0f, 1.12f, -3.5f));
  rig.script(R"({"do": "look_at", "path": "krothButton"})");
  rig.frames(3);
  // Checked before the press, so that a failure to aim at the button is not mistaken for a button
  // that does nothing.
  ASSERT_TRUE(rig.ui->openButton->activeSelf()) << "the button is seen";
  rig.press("G");
  rig.frames(2);
  EXPECT_TRUE(rig.one->openedKrothDoor);
  EXPECT_EQ(rig.events("anim", "krothDoor").size(), 1u);
  EXPECT_EQ(rig.events("anim", "krothDoor")[0]->fields["name"], "krothDoor");
  EXPECT_FALSE(rig.obj("krothButton")->getComponent<BoxCollider>()->enabled());
  rig.frames(3);
  EXPECT_FALSE(rig.ui->openButton->activeSelf()) << "and no longer seen";
  rig.press("G");
  rig.frames(2);
  EXPECT_EQ(rig.events("anim", "krothDoor").size(), 1u) << "a second press does nothing";
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

// The night event from the teddy's message, sent before the player reaches
// the room; he walks in before the door is open (nothing), leaves, opens
// it, walks in crouching, crouches again while the character comes.
TEST(LevelScript, TheNightEventWaitsForThePlayerStandsHimUpAndLeavesTheSuit) {
  StoryRig rig;
  rig.frames(1);
  rig.message("StartNight");
  // Lets nightfall finish its 7 s first: by then "Skit" is gone with its door sounds, and the
  // script has the FollowLook used further down.
  rig.seconds(7.5);
  One& one = *rig.one;
  rig.message("StartFEvent");
  const auto laughs = rig.events("audio", "Manager");
  ASSERT_FALSE(laughs.empty());
  EXPECT_EQ(laughs.back()->fields["clip"], "laugh_far.ogg") << "at once";
  rig.seconds(2.0);
  rig.placeAt(Vec3(0.0f, 1.12f, -8.0f));  // into the room's entrance: the door is shut
  EXPECT_FALSE(one.walkedinFrTrig);
  rig.placeAt(Vec3(0.0f, 1.12f, -3.0f));
  rig.seconds(3.0);
  EXPECT_FALSE(one.brom->activeSelf()) << "waiting for as long as the player takes";
  // Opens the door by a direct call instead of through the button, which has its own test.
  one.FDoor();
  rig.fp->CrouchToggle();
  ASSERT_TRUE(rig.fp->crouched);
  rig.placeAt(Vec3(0.0f, 1.12f, -8.0f), 1);
  rig.frames(2);
  EXPECT_TRUE(one.walkedinFrTrig);
  EXPECT_TRUE(one.brom->activeSelf());
  EXPECT_FALSE(rig.ui->controls->activeSelf());
  EXPECT_FALSE(rig.fp->crouched) << "stood up as the character appears";
  FollowLook& fl = *one.fl;
  EXPECT_TRUE(fl.Track) << "the view turns to it";
  rig.fp->CrouchToggle();
  rig.frames(1);
  EXPECT_FALSE(rig.fp->crouched) << "crouching again is undone on the next frame";
  // It walks to its stop at FTrig2, which sends FFTrig.
  for (int i = 0; i < 600 && !one.fArrived; ++i) rig.frames(1);
  ASSERT_TRUE(one.fArrived) << "brom at " << one.brom->transform().position().z;
  // Read after the frame in which the flag was set, so the later times may be off by a frame; the
  // 0.02 s tolerance covers one frame of 1/60 s.
  const double arrived = rig.now();
  rig.frames(1);
  EXPECT_FALSE(fl.Track) << "the view stops turning";
  rig.seconds(4.0);
  EXPECT_TRUE(one.gBrom->activeSelf()) << "the suit lies where it was";
  EXPECT_FALSE(one.brom->activeSelf());
  EXPECT_NEAR(rig.firstAt("active", "Gbrom", "value", true) - arrived, 4.0, 0.02);
  rig.seconds(1.1);
  // No start time is passed, so this finds the first switch-on of the controls in the whole trace.
  // Hiding them by hand earlier in this test would let nightfall's own switch-on at 7 s match
  // instead.
  EXPECT_NEAR(rig.firstAt("active", "Canvas/Controls", "value", true) - arrived, 5.0, 0.02) << "controls back";
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

}  // namespace
}  // namespace zirna::test

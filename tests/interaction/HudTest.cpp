// The head-up display: captions in three languages and their holds, pause
// and the way back to the menu, the small toggles, and the placement line.
#include <gtest/gtest.h>

#include "interaction/AimDot.h"
#include "interaction/InteractRig.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiImage.h"
#include "sandbox/PlayerMod.h"

namespace zirna::test {
namespace {

TEST(Caption, TextsByDeviceLanguage) {
  struct Case {
    const char* language;
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"Spanish", "Un", "Desbloqueado"},
      {"French", "Un", "Unlocked"},
      {"Portuguese", "JKey", "Eu preciso de uma chave de cadeia"},
      {"Spanish", "JKey", "Necesito una llave de la cárcel"},
      {"English", "tavik", "Tavik : Someone help me"},
      {"Spanish", "tavik2", "Tavik: ¡Gracias por salvarme!"},
      {"Portuguese", "tavik3", "Tavik: Agora é hora de fazer a Zirna pagar!"},
      {"Korean", "safe", "I need a Safe Key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.key);
    InteractRig rig(c.language);
    rig.frames(1);
    rig.ui->Caption(c.key);
    EXPECT_EQ(rig.caption(), c.text);
  }
}

TEST(Caption, TheEarliestPendingReleaseEndsTheHold) {
  InteractRig rig;
  rig.state->ray = false;  // no scan writing the caption line
  rig.frames(1);
  // "JKey" (4 s) then "tavik2" (5 s) a second later: the hold ends at 4 s.
  const double start = rig.world->time().timeD();
  rig.ui->Caption("JKey");
  rig.seconds(1.0);
  rig.ui->Caption("tavik2");
  EXPECT_EQ(rig.caption(), "Tavik : Thank you for saving me!");
  while (rig.world->time().timeD() < start + 3.95) rig.frames(1);
  rig.ui->Clear();
  EXPECT_TRUE(rig.ui->haltClear);
  EXPECT_EQ(rig.caption(), "Tavik : Thank you for saving me!") << "held";
  while (rig.world->time().timeD() < start + 4.05) rig.frames(1);
  EXPECT_FALSE(rig.ui->haltClear);
  rig.ui->Clear();
  EXPECT_EQ(rig.caption(), "");

  // "tavik2" then "JKey" a second later: both releases fall at 5 s. (The
  // release of the first "tavik2" above, at 6 s, is let pass first.)
  while (rig.world->time().timeD() < start + 6.1) rig.frames(1);
  const double again = rig.world->time().timeD();
  rig.ui->Caption("tavik2");
  rig.seconds(1.0);
  rig.ui->Caption("JKey");
  EXPECT_EQ(rig.caption(), "I need a Jail Key") << "the jail-key line replaces the prisoner's";
  while (rig.world->time().timeD() < again + 4.95) rig.frames(1);
  EXPECT_TRUE(rig.ui->haltClear);
  while (rig.world->time().timeD() < again + 5.05) rig.frames(1);
  EXPECT_FALSE(rig.ui->haltClear);
}

TEST(Caption, AnUnknownKeyKeepsTheLineAndHoldsItFourSeconds) {
  InteractRig rig;
  rig.state->ray = false;
  rig.frames(1);
  rig.ui->cc->setText("a line");
  rig.ui->Caption("nothing-like-it");
  EXPECT_EQ(rig.caption(), "a line");
  rig.seconds(3.9);
  EXPECT_TRUE(rig.ui->haltClear);
  rig.seconds(0.2);
  EXPECT_FALSE(rig.ui->haltClear);
}

TEST(Pause, StopsTimeAndTheMenuButtonStartsItAgain) {
  InteractRig rig;
  rig.frames(2);
  rig.press("Y");
  rig.frames(1);
  EXPECT_TRUE(rig.ui->pauseScreen->activeSelf());
  EXPECT_EQ(rig.world->time().timeScale(), 0.0f);
  rig.press("Y");
  rig.frames(1);
  EXPECT_FALSE(rig.ui->pauseScreen->activeSelf());
  EXPECT_EQ(rig.world->time().timeScale(), 1.0f);

  rig.press("Y");
  rig.frames(1);
  // The pause screen's menu button, clicked as a player would.
  rig.script(R"({"do": "click", "path": "Canvas/PauseScreen/Menu"})");
  rig.frames(1);
  EXPECT_EQ(rig.world->time().timeScale(), 1.0f);
  EXPECT_TRUE(std::any_of(rig.errors.begin(), rig.errors.end(),
                          [](const std::string& e) { return e.find("Menu") != std::string::npos; }))
      << "the menu is asked for (this fixture folder has none)";
}

TEST(Hud, CrouchIconJumpButtonAndTrapHold) {
  InteractRig rig;
  rig.frames(1);
  UiImage* icon = rig.ui->stateImg.get();
  EXPECT_EQ(icon->sprite.path(), "ui/stand.png");
  rig.press("C");
  rig.frames(1);
  EXPECT_TRUE(rig.ui->crouched);
  EXPECT_EQ(icon->sprite.path(), "ui/crouch.png");
  EXPECT_TRUE(rig.fp->crouched) << "the movement crouches on the same key";
  rig.press("C");
  rig.frames(1);
  EXPECT_EQ(icon->sprite.path(), "ui/stand.png");

  rig.ui->JumpButtonOn();
  EXPECT_FALSE(rig.ui->jumpBttn->activeSelf());
  rig.ui->JumpButtonOn();
  EXPECT_TRUE(rig.ui->jumpBttn->activeSelf());

  rig.ui->Hold(0);
  EXPECT_TRUE(rig.ui->releasingTrap);
  rig.ui->NotHold(0);
  EXPECT_FALSE(rig.ui->releasingTrap);
}

TEST(Hud, ThePlacementLineAndTheHoldSpotMoveTogether) {
  InteractRig rig;
  rig.frames(1);
  GameObject* line = rig.world->createObject("Line");
  rig.ui->volumeLine = line->addComponent<LineRenderer>();
  rig.ui->zero = 0.1f;
  rig.ui->OnVolineChange(4.0f);
  EXPECT_EQ(rig.ui->volumeLine->endPosition, Vec3(0.1f, 0.1f, 4.0f));
  EXPECT_EQ(rig.state->volSpot->transform().localPosition(), Vec3(0.2f, -0.15f, 4.0f));

  PlayerMod* pm = rig.player->addComponent<PlayerMod>();
  rig.ui->pmod = pm;
  GameObject* held = rig.world->createObject("Held");
  pm->curItem = held;
  rig.ui->OnVolineSizeChange(2.5f);
  EXPECT_EQ(held->transform().localScale(), Vec3(2.5f));
}

TEST(Hud, TheSandboxPanelClosesAndTheSandboxButtonOpensIt) {
  InteractRig rig;
  rig.frames(1);
  rig.ui->Modd();
  ASSERT_TRUE(rig.ui->modPanel->activeSelf());
  rig.script(R"({"do": "click", "path": "Canvas/ModPanel/Close"})");
  rig.frames(1);
  EXPECT_FALSE(rig.ui->modPanel->activeSelf());
  rig.ui->modBttn->setActive(true);  // as a sandbox scene shows it
  rig.script(R"({"do": "click", "path": "Canvas/ModB"})");
  rig.frames(1);
  EXPECT_TRUE(rig.ui->modPanel->activeSelf());
  rig.script(R"({"do": "click", "path": "Canvas/ModB"})");
  rig.frames(1);
  EXPECT_FALSE(rig.ui->modPanel->activeSelf());
}

// The red flash as drawn (the image's colour times its fade), from the V
// key: opaque at once, half gone after 0.75 s, gone after 1.5 s; a second
// flash while one fades starts again at full.
TEST(Hud, TheRedFlashIsDrawnOpaqueAndFadesOverOneAndAHalfSeconds) {
  InteractRig rig;
  rig.frames(1);
  UiImage* blood = rig.ui->blood.get();
  ASSERT_NE(blood, nullptr);
  EXPECT_FALSE(blood->gameObject().activeSelf());
  rig.press("V");
  rig.frames(1);
  ASSERT_TRUE(blood->gameObject().activeSelf());
  EXPECT_GT(blood->drawColor().w, 0.97f) << "seen in the frame of the strike";
  EXPECT_GT(blood->drawColor().x, 0.5f) << "and red";
  rig.seconds(0.75);
  EXPECT_NEAR(blood->drawColor().w, 0.5f, 0.03f);
  rig.ui->BloodFade();
  EXPECT_FLOAT_EQ(blood->drawColor().w, 1.0f) << "restarted at full";
  rig.seconds(1.55);
  EXPECT_EQ(blood->drawColor().w, 0.0f);
}

// The dot in the middle of the view: dim over nothing, bright while the
// scan has found something to use, dim again when the player looks away,
// gone while the player is hidden.
TEST(Hud, TheAimingDotBrightensWhileSomethingToUseIsAhead) {
  InteractRig rig;
  rig.frames(1);
  GameObject* dotObj = rig.world->findPath("Canvas/Controls/Dot");
  ASSERT_NE(dotObj, nullptr);
  auto* dot = dotObj->getComponent<AimDot>();
  auto* image = dotObj->getComponent<UiImage>();
  ASSERT_TRUE(dot && image);
  rig.face(24.0f);  // nothing there
  EXPECT_FALSE(dot->found);
  EXPECT_EQ(image->color, dot->idleColor);
  rig.face(0.0f);  // the hammer
  EXPECT_TRUE(dot->found);
  EXPECT_EQ(image->color, dot->foundColor);
  EXPECT_GT(dot->foundColor.w, dot->idleColor.w);
  rig.face(24.0f);
  EXPECT_FALSE(dot->found);
  EXPECT_EQ(image->color, dot->idleColor);
  // An ending hides the player and shows its own camera: no aim to mark.
  rig.player->setActive(false);
  rig.frames(1);
  EXPECT_EQ(image->color.w, 0.0f);
  rig.player->setActive(true);
  rig.frames(1);
  EXPECT_EQ(image->color, dot->idleColor);
}

TEST(Hud, TheLevelOpensFromBlack) {
  InteractRig rig;
  EXPECT_FLOAT_EQ(rig.ui->blk->drawColor().w, 1.0f);
  rig.frames(1);
  EXPECT_FALSE(rig.ui->dropButton->activeSelf());
  EXPECT_FALSE(rig.ui->suitButn->activeSelf());
  rig.seconds(1.2);
  EXPECT_LT(rig.ui->blk->drawColor().w, 0.01f);
}

}  // namespace
}  // namespace zirna::test

namespace zirna::test {
namespace {

// Every on-screen control and line of the in-game screen, shown at once,
// lies inside the screen and clear of every other, on phones and desktops;
// the caption line sits in the lower third.
TEST(Hud, NothingOverlapsOnLandscapeScreens) {
  const char* parts[] = {"Open",       "Drop",     "Crouch",    "Suit",    "Pause",     "ModB",
                         "TrapButton", "TrapProg", "Objective", "Caption", "SoundCaption", "FrameRate",
                         "Controls/Jump", "Controls/Joystick", "Controls/Dot"};
  struct Size {
    int w, h;
  };
  for (const Size s : {Size{1280, 720}, Size{2400, 1080}, Size{1920, 1080}, Size{2960, 1440}, Size{1024, 768}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    InteractRig rig;
    rig.frames(1);
    UiSystem* ui = rig.world->system<UiSystem>();
    ui->setScreenSize(s.w, s.h);
    std::vector<std::pair<std::string, ScreenRect>> rects;
    for (const char* part : parts) {
      GameObject* o = rig.world->findPath(std::string("Canvas/") + part);
      ASSERT_NE(o, nullptr) << part;
      o->setActive(true);
    }
    ui->layout();
    for (const char* part : parts)
      rects.emplace_back(part, rig.world->findPath(std::string("Canvas/") + part)->getComponent<UiRect>()->screenRect());
    // Captions and item names in the lower third; the aiming dot in the middle.
    const ScreenRect caption = rig.world->findPath("Canvas/Caption")->getComponent<UiRect>()->screenRect();
    EXPECT_LE(caption.max.y, s.h / 3.0f);
    EXPECT_LE(rig.world->findPath("Canvas/SoundCaption")->getComponent<UiRect>()->screenRect().max.y, s.h / 3.0f);
    const ScreenRect dot = rig.world->findPath("Canvas/Controls/Dot")->getComponent<UiRect>()->screenRect();
    EXPECT_NEAR((dot.min.x + dot.max.x) / 2, s.w / 2.0f, 1.0f);
    EXPECT_NEAR((dot.min.y + dot.max.y) / 2, s.h / 2.0f, 1.0f);
    for (size_t i = 0; i < rects.size(); ++i) {
      const ScreenRect& a = rects[i].second;
      EXPECT_TRUE(a.min.x >= 0 && a.min.y >= 0 && a.max.x <= s.w && a.max.y <= s.h) << rects[i].first << " off screen";
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const ScreenRect& b = rects[j].second;
        const bool overlap = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
        EXPECT_FALSE(overlap) << rects[i].first << " and " << rects[j].first;
      }
    }
  }
}

}  // namespace
}  // namespace zirna::test

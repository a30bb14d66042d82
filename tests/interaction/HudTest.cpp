// The head-up display: captions in three languages and their holds, pause
// and the way back to the menu, the small toggles, and the placement line.
#include <gtest/gtest.h>

#include "interaction/InteractRig.h"
#include "platform/render/LineRenderer.h"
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

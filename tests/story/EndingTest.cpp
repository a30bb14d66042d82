// The three endings on the story fixture: each lasts its length to the
// frame, a pause in the middle holds it, and each loads the menu; the
// outside death's red image shown at once or faded in.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/ui/UiImage.h"
#include "story/StoryRig.h"

namespace zirna::test {
namespace {

TEST(Endings, EachLastsItsLengthToTheFramePlusAPauseAndLoadsTheMenu) {
  struct Case {
    const char* op;
    int frames;  // its length at 60 frames a second
  };
  constexpr int kPause = 150;  // 2.5 s paused, 1 s into the ending
  for (const Case c : {Case{"Outside", 216}, Case{"Lose", 600}, Case{"Lose2", 77 * 60}}) {
    SCOPED_TRACE(c.op);
    StoryRig rig;
    rig.seconds(1.0);
    rig.message(c.op);
    const uint64_t start = rig.frame();
    rig.frames(60);
    rig.press("Y");
    rig.frames(kPause);
    rig.press("Y");
    rig.frames(c.frames - 60 + 5);
    EXPECT_EQ(rig.sceneLoadedFrame("Menu"), start + static_cast<uint64_t>(c.frames + kPause));
    EXPECT_EQ(rig.world->activeScene(), "Menu");
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
  }
}

TEST(Endings, TheLoseEndingsSoundsAndOverlaysInTheirOrder) {
  StoryRig rig;
  rig.seconds(1.0);
  const double t0 = rig.now();
  rig.message("Lose2");
  EXPECT_FALSE(rig.obj("MDoor")->activeSelf());
  EXPECT_FALSE(rig.player->activeSelf());
  EXPECT_TRUE(rig.obj("LoseSet")->activeSelf());
  EXPECT_EQ(rig.events("anim", "LoseSet").back()->fields["name"], "Lose2");
  rig.seconds(76.5);
  auto sounds = [&](const char* source) {
    std::vector<std::pair<double, std::string>> v;
    for (const Recorded* e : rig.events("audio", source))
      v.emplace_back(e->gameTime - t0, e->fields["op"].get<std::string>() + " " +
                                           (e->fields.contains("clip") ? e->fields["clip"].get<std::string>() : ""));
    return v;
  };
  const auto sfx = sounds("SFX");
  ASSERT_FALSE(sfx.empty());  // then the cut-scene's door, still running in this fixture
  EXPECT_NEAR(sfx[0].first, 0.0, 1e-6);
  EXPECT_EQ(sfx[0].second, "oneshot door_open2.ogg");
  const auto bg = sounds("Manager");
  ASSERT_GE(bg.size(), 3u);
  // The background: the creep at 30 s, stopped at 63 s, the laugh at 73 s.
  const auto& last3 = std::vector<std::pair<double, std::string>>(bg.end() - 3, bg.end());
  EXPECT_NEAR(last3[0].first, 30.0, 1e-6);
  EXPECT_EQ(last3[0].second, "oneshot creep.ogg");
  EXPECT_NEAR(last3[1].first, 63.0, 1e-6);
  EXPECT_EQ(last3[1].second.substr(0, 4), "stop");
  EXPECT_NEAR(last3[2].first, 73.0, 1e-6);
  EXPECT_EQ(last3[2].second, "oneshot laugh.ogg") << "the bank's fifth clip";
  EXPECT_NEAR(rig.firstAt("active", "Canvas/BlkAnim", "value", true) - t0, 20.0, 1e-6);
  EXPECT_NEAR(rig.firstAt("active", "Canvas/BlkAnim", "value", false) - t0, 60.0, 1e-6);
  EXPECT_FLOAT_EQ(rig.ui->blk->fadeColor().w, 1.0f) << "black at once at 60 s";
}

// Killed outside: the blood image fades in over 0.4 s when it is already
// shown (after a strike), and is shown at once when it is hidden.
TEST(Endings, OutsideWithTheBloodImageShownAndHidden) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    StoryRig rig;
    rig.seconds(1.0);
    UiImage& blood = *rig.ui->blood;
    if (shown) {
      rig.ui->BloodFade();
      rig.seconds(2.0);  // faded out, still shown
      ASSERT_TRUE(blood.gameObject().activeSelf());
      ASSERT_FLOAT_EQ(blood.fadeColor().w, 0.0f);
    }
    ASSERT_EQ(blood.gameObject().activeSelf(), shown);
    const double t0 = rig.now();
    rig.message("Outside");
    EXPECT_TRUE(rig.one->lost);
    EXPECT_FALSE(rig.fp->canWalk);
    EXPECT_EQ(rig.events("anim", "ZirnaOutside").back()->fields["name"], "zirnaOutside");
    rig.seconds(1.3);
    EXPECT_TRUE(blood.gameObject().activeSelf());
    rig.seconds(0.2);
    if (shown)
      EXPECT_NEAR(blood.fadeColor().w, 0.5f, 0.05f) << "half way through its fade";
    else
      EXPECT_FLOAT_EQ(blood.fadeColor().w, 1.0f) << "at once";
    EXPECT_FALSE(rig.ui->controls->activeSelf());
    EXPECT_NEAR(rig.firstAt("anim", "Player", "name", "dead") - t0, 1.3, 1e-6);
    const auto scream = rig.events("audio", "SFX");
    ASSERT_FALSE(scream.empty());
    EXPECT_EQ(scream.back()->fields["clip"], "scream.ogg");
    EXPECT_FLOAT_EQ(scream.back()->fields["volume"].get<float>(), 1.0f);
    EXPECT_FALSE(rig.one->bkGround->isPlaying());
    rig.seconds(0.3);
    EXPECT_FLOAT_EQ(blood.fadeColor().w, 1.0f);
  }
}

}  // namespace
}  // namespace zirna::test

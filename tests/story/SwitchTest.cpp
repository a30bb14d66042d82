// The night-content and enemy-look switches, and the one sound bank of the
// game across scene loads.
#include <gtest/gtest.h>

#include "boot/Krothable.h"
#include "boot/ZirnChanger.h"
#include "platform/model/ModelRenderer.h"
#include "interaction/Item.h"
#include "platform/render/MeshRenderer.h"
#include "story/AudClips.h"
#include "story/StoryRig.h"

namespace zirna::test {
namespace {

template <class T>
struct Switch {
  Switch(T& flag, T on) : flag(flag), was(flag) { flag = on; }
  ~Switch() { flag = was; }
  T& flag;
  T was;
};

// In the story level "1" (this fixture under that name), with the teddy.
TEST(Switches, TheNightContentBothWaysWithTheTeddy) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    Switch<bool> night(Krothable::krothabke, on);
    StoryRig rig("1");
    rig.frames(1);
    EXPECT_EQ(std::count(rig.logs.begin(), rig.logs.end(), "not krothk"), on ? 0 : 1);
    for (const char* name : {"FTrig", "FTrig2", "brom"}) EXPECT_EQ(rig.obj(name) != nullptr, on) << name;
    rig.placeAt(Vec3(3.0f, 1.12f, 0.0f));
    rig.script(R"({"do": "look_at", "path": "teddy"})");
    rig.frames(3);
    rig.press("G");
    rig.frames(1);
    ASSERT_TRUE(rig.state->curItem);
    ASSERT_EQ(rig.state->curItem->gameObject().name(), "teddy");
    const double picked = rig.now();
    rig.seconds(2.5);
    // The night event begins with the far laugh on the level script's source.
    EXPECT_EQ(rig.firstAt("audio", "Manager", "clip", "laugh_far.ogg", picked) >= 0, on);
    if (on) {
      EXPECT_NEAR(rig.firstAt("audio", "Manager", "clip", "laugh_far.ogg", picked) - picked, 2.0, 1e-6);
    }
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
  }
  // In any other scene the switch removes nothing.
  StoryRig other("Story");
  other.frames(1);
  EXPECT_EQ(std::count(other.logs.begin(), other.logs.end(), "not krothk"), 0);
  EXPECT_NE(other.obj("FTrig"), nullptr);
}

TEST(Switches, TheEnemyLookBothWays) {
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "the scene's look" : "the alternative look");
    Switch<bool> look(ZirnChanger::zirnabke, kept);
    PlayerRig rig("EnemyLook", "", storyAssets());
    rig.frames(1);
    auto at = [&](const char* part) { return rig.world->findPath(std::string("Zirna/Rig/Body/Head/") + part); };
    const Material& skin = at("Skin")->getComponent<MeshRenderer>()->material;
    const Material& alt = rig.world->findFirst<ZirnChanger>()->altMat;
    EXPECT_EQ(skin.toJson() == alt.toJson(), !kept);
    EXPECT_EQ(at("Teeth")->activeSelf(), kept);
    EXPECT_EQ(at("Eyes")->activeSelf(), kept);
    EXPECT_EQ(at("Hair")->activeSelf(), !kept);
    // What the player sees: the old woman and her body draw the model of the look.
    const char* drawn = kept ? "models/characters/Zirna.glb" : "models/characters/ZirnaAlt.glb";
    for (const char* who : {"Zirna", "ZirnaDead"}) {
      const ModelRenderer* m = rig.world->findPath(who)->getComponent<ModelRenderer>();
      ASSERT_NE(m, nullptr) << who;
      EXPECT_EQ(m->file.path, drawn) << who;
      ASSERT_NE(m->model(), nullptr) << who;
      EXPECT_EQ(m->model()->clips.size(), rig.world->findPath("Zirna")->getComponent<ModelRenderer>()->model()->clips.size());
    }
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
  }
}

// The boot's bank is a copy of the template; a bank placed in a scene as
// "AUDCLIPS" removes itself, and the boot's stays through later scenes.
TEST(SoundBank, OneBankAcrossScenesAndASecondOneRemovesItself) {
  StoryRig rig("Story");
  rig.frames(1);
  AudClips* boot = rig.world->findFirst<AudClips>();
  ASSERT_NE(boot, nullptr);
  EXPECT_EQ(boot->gameObject().name(), "AUDCLIPS(Clone)");
  EXPECT_EQ(rig.one->auds.get(), boot);
  EXPECT_GE(boot->Dclips.size(), 5u);
  EXPECT_EQ(boot->Dclips[AudClips::kLaugh].name(), "laugh.ogg");
  rig.world->loadScene("SoundBankPlaced");
  rig.frames(2);
  std::vector<AudClips*> banks;
  rig.world->findAll(banks, true);
  EXPECT_EQ(banks, std::vector<AudClips*>{boot}) << "the placed one is gone";
  rig.world->loadScene("Story");
  rig.frames(2);
  EXPECT_EQ(rig.world->findFirst<One>()->auds.get(), boot) << "the same bank in the next scene";

  // Without a boot, the bank placed in a scene is the one, and is kept.
  StoryRig bare("Story", false);
  bare.frames(1);
  bare.world->loadScene("SoundBankPlaced");
  bare.frames(2);
  AudClips* placed = bare.world->findFirst<AudClips>();
  ASSERT_NE(placed, nullptr);
  bare.world->loadScene("Story");
  bare.frames(2);
  EXPECT_EQ(bare.world->findFirst<One>()->auds.get(), placed);
  EXPECT_TRUE(bare.errors.empty()) << bare.errors.front();
}

}  // namespace
}  // namespace zirna::test

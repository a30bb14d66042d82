// The game's own sandbox scenes, "Mod" and "lol", load with every binding
// of their panels resolved and run without an error line; the catalogue,
// the teleport spots and the templates are where the commands look.
#include <gtest/gtest.h>

#include "SandboxRig.h"
#include "platform/physics/MeshCollider.h"
#include "sandbox/lol.h"

namespace zirna::test {
namespace {

TEST(SandboxScenes, ModHoldsTheWholePanelTheCatalogueAndFiveTeleportSpots) {
  PlayerRig rig("Mod", "", ZIRNA_ASSET_DIR);
  rig.frames(3);
  ModMenu* menu = rig.world->findFirst<ModMenu>();
  ItemSpawner* spawner = rig.world->findFirst<ItemSpawner>();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(spawner->Objects.size(), 11u);
  EXPECT_EQ(spawner->VixObjects.size(), 2u);
  EXPECT_EQ(spawner->VixObjects[0]->name(), "Lamp");
  EXPECT_EQ(spawner->VixObjects[1]->name(), "Door");
  EXPECT_EQ(menu->teleSpots.size(), 5u);
  EXPECT_NE(menu->mp.get(), nullptr);
  ModPanel* panel = menu->mp.get();
  for (Ref<Button> b : {panel->destroyOBJ, panel->cloneItemOBJ, panel->killZirna, panel->killSpider, panel->throwButtn,
                        panel->killAZirna})
    EXPECT_TRUE(b);
  for (Ref<Text> t : {panel->FOVTxt, panel->sizeTxt, panel->gameSpeed, panel->gSizeTxt, panel->moveSpeed}) EXPECT_TRUE(t);
  // Every catalogue button spawns, and each spawn and the enemies walk on
  // the navigation mesh without a word.
  rig.script("{\"do\": \"click\", \"path\": \"Canvas/ModB\"}");
  for (int i = 0; i < 11; ++i) {
    rig.script("{\"do\": \"click\", \"path\": \"Canvas/SandboxPanel/Item" + std::to_string(i) + "\"}");
    rig.script("{\"do\": \"click\", \"path\": \"Canvas/SandboxPanel/Cancel\"}");
  }
  rig.script("{\"do\": \"click\", \"path\": \"Canvas/SandboxPanel/SpawnZirna\"}");
  rig.script("{\"do\": \"click\", \"path\": \"Canvas/SandboxPanel/SpawnAlly\"}");
  rig.script("{\"do\": \"click\", \"path\": \"Canvas/SandboxPanel/SpawnSpider\"}");
  rig.frames(120);
  EXPECT_EQ(menu->zirnas.size(), 1u);
  EXPECT_EQ(menu->aZirnas.size(), 1u);
  EXPECT_EQ(menu->spiders.size(), 1u);
  EXPECT_TRUE(spawner->clonez.empty());
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(SandboxScenes, LolHasItsSpotMeshWallsAndPanel) {
  PlayerRig rig("lol", "", ZIRNA_ASSET_DIR);
  rig.frames(3);
  lol* game = rig.world->findFirst<lol>();
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->spot);
  EXPECT_EQ(game->meshes.size(), 4u);
  rig.press("Y");
  rig.frames(1);
  EXPECT_TRUE(game->modPanel->activeSelf());
  for (int i = 1; i <= 5; ++i) rig.script("{\"do\": \"click\", \"path\": \"Canvas/LolPanel/Prop" + std::to_string(i) + "\"}");
  rig.script("{\"do\": \"click\", \"path\": \"Canvas/LolPanel/Walls\"}");
  rig.frames(120);
  EXPECT_EQ(game->mesh_, 1);
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

}  // namespace
}  // namespace zirna::test

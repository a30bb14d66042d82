// The sandbox commands: room beside the player, spawning and removing
// enemies, allies and spiders, cloning the carried item, teleporting, the
// stepped values with their guards, fog, and the probe-gated interstitial.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <thread>

#include "SandboxRig.h"
#include "boot/Constants.h"
#include "enemies/ZirnaAI.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AppServices.h"

namespace zirna::test {
namespace {

// Checks the commands of ModMenu on a small scene, mostly by calling them directly and then
// reading lists, transforms, labels and logs. Spawning needs free room beside the player, so that
// search is tested first, with walls switched on and off around him. The orig members tie spawning
// to removing: a kill command acts only while the object its orig refers to still stands. Checks
// for removed objects run a frame after the destroying call, so that it has taken effect. Services
// made inside a test are withdrawn from the world before they are destroyed.
enum class Side { ZAhead, ZBehind, XRight, XLeft, None };

TEST(FreeSpot, TheFirstFreeOfFourProbesPicksTheWorldAxisAndSideOfTheSpot) {
  struct Case {
    const char* what;
    bool n, s, e, w;  // walls at world +z, -z, +x, -x
    float yaw;
    Side side;
  };
  const Case cases[] = {
      {"all free", false, false, false, false, 0, Side::ZAhead},
      {"ahead blocked", true, false, false, false, 0, Side::ZBehind},
      {"ahead and behind blocked", true, true, false, false, 0, Side::XRight},
      {"only the left free", true, true, true, false, 0, Side::XLeft},
      {"all blocked", true, true, true, true, 0, Side::None},
      // Turned 90 degrees the player faces +x; the probe turns his forward
      // once more, so it looks along -z, and the spot still runs along z.
      {"turned, the wall in front of him", false, false, true, false, 90, Side::ZAhead},
      {"turned, the wall at world -z", false, true, false, false, 90, Side::ZBehind},
      {"turned, all blocked", true, true, true, true, 90, Side::None},
  };
  for (const Case& c : cases) {
    SandboxRig rig;
    rig.player->transform().setEulerAngles(Vec3(0.0f, c.yaw, 0.0f));
    rig.walls(c.n, c.s, c.e, c.w);
    // Asked twelve times because the distance is checked as a range, from 0 to 1.7, and every
    // answer must fall in it.
    for (int i = 0; i < 12; ++i) {
      const Vec3 p = rig.player->transform().position();
      const Vec3 spot = rig.state->SpawnableSpot();
      if (c.side == Side::None) {
        // The zero vector stands for no spot, so the checks of side and distance do not apply.
        EXPECT_TRUE(math::vecEqual(spot, Vec3(0.0f))) << c.what;
        continue;
      }
      EXPECT_FLOAT_EQ(spot.y, p.y) << c.what;
      const bool alongZ = c.side == Side::ZAhead || c.side == Side::ZBehind;
      // The spot lies straight along one world axis, so the other coordinate must equal the
      // player's own.
      EXPECT_FLOAT_EQ(alongZ ? spot.x : spot.z, alongZ ? p.x : p.z) << c.what;
      const float d = alongZ ? spot.z - p.z : spot.x - p.x;
      const bool ahead = c.side == Side::ZAhead || c.side == Side::XRight;
      // Turns the offset positive for the expected side: a spot at z = -1.2 with the player at 0
      // gives d = -1.2, and ZBehind checks 1.2.
      EXPECT_GE(ahead ? d : -d, 0.0f) << c.what;
      EXPECT_LE(ahead ? d : -d, 1.7f) << c.what;
    }
    // One log line for each failed search, so twelve when boxed in and none otherwise.
    EXPECT_EQ(rig.countLogs("no spot spawning"), c.side == Side::None ? 12 : 0) << c.what;
  }
}

TEST(FreeSpot, WithNoRoomTheCopyIsDestroyedAndNothingIsCounted) {
  SandboxRig rig;
  rig.walls(true, true, true, true);
  rig.menu->SpawnZirna();
  rig.menu->SpawnAZirna();
  rig.menu->SpawnSpider();
  // The refused copies were already made; a frame lets their destruction take effect before the
  // world is searched for them.
  rig.frames(1);
  EXPECT_TRUE(rig.menu->zirnas.empty());
  EXPECT_TRUE(rig.menu->aZirnas.empty());
  EXPECT_TRUE(rig.menu->spiders.empty());
  EXPECT_FALSE(rig.menu->origZirna);
  EXPECT_FALSE(rig.menu->origAZirna);
  EXPECT_EQ(rig.world->findObject("Zirna(Clone)"), nullptr);
  EXPECT_EQ(rig.world->findObject("Spider(Clone)"), nullptr);
  EXPECT_EQ(rig.countLogs("no spawning"), 3);
  // Three refusals give three of the line above but a single one of this, so the commands do not
  // all log alike.
  EXPECT_EQ(rig.countLogs("cant spawn in good spot"), 1);
  // Button states change on a refresh, so the panel is given one before they are read.
  rig.panel->UpdateModPanel();
  EXPECT_FALSE(rig.pressable("KillZ"));
  EXPECT_FALSE(rig.pressable("KillA"));
  EXPECT_FALSE(rig.pressable("KillS"));
}

// The three kinds behave alike, so pointers to members let a single test body run each kind's own
// commands and lists.
struct Kind {
  const char* what;
  void (ModMenu::*spawn)();
  void (ModMenu::*kill)();
  std::vector<Ref<GameObject>> ModMenu::*list;
  Ref<GameObject> ModMenu::*orig;
};
const Kind kKinds[] = {
    {"enemies", &ModMenu::SpawnZirna, &ModMenu::KillZirna, &ModMenu::zirnas, &ModMenu::origZirna},
    {"allies", &ModMenu::SpawnAZirna, &ModMenu::KillAZirna, &ModMenu::aZirnas, &ModMenu::origAZirna},
    {"spiders", &ModMenu::SpawnSpider, &ModMenu::KillSpider, &ModMenu::spiders, &ModMenu::origSpider},
};

TEST(ModMenu, ThreeSpawnedAreRemovedNewestFirstAndAFourthRemoveDoesNothing) {
  for (const Kind& k : kKinds) {
    SandboxRig rig;
    ModMenu& m = *rig.menu;
    for (int i = 0; i < 3; ++i) (m.*k.spawn)();
    rig.frames(1);
    auto& list = m.*k.list;
    ASSERT_EQ(list.size(), 3u) << k.what;
    // Taken as Refs before the kills, because entries leave the list and a Ref tests false once
    // its object is destroyed.
    Ref<GameObject> first = list[0], second = list[1], third = list[2];
    // The first object spawned becomes the kind's orig, and later spawns leave it alone while it
    // stands.
    EXPECT_EQ((m.*k.orig).get(), first.get()) << k.what;
    (m.*k.kill)();
    (m.*k.kill)();
    rig.frames(1);
    EXPECT_FALSE(third) << k.what;
    EXPECT_FALSE(second) << k.what;
    ASSERT_TRUE(first) << k.what;
    EXPECT_EQ(list.size(), 1u) << k.what;
    (m.*k.kill)();
    rig.frames(1);
    EXPECT_FALSE(first) << k.what;
    // This kill removed the very object orig referred to, so orig is empty and the next call has
    // nothing to act on.
    EXPECT_FALSE(m.*k.orig) << k.what;
    (m.*k.kill)();
    rig.frames(1);
    EXPECT_TRUE(list.empty()) << k.what;
    EXPECT_TRUE(rig.errors.empty()) << k.what << ": " << rig.errors.front();
  }
}

TEST(ModMenu, OnceTheFirstOfAKindIsGoneRemovingWaitsForTheNextSpawn) {
  SandboxRig rig;
  ModMenu& m = *rig.menu;
  m.SpawnZirna();
  m.SpawnZirna();
  rig.frames(1);
  Ref<GameObject> first = m.zirnas[0], second = m.zirnas[1];
  rig.world->destroy(first.get());  // killed by an ally, say
  rig.frames(1);
  m.KillZirna();
  rig.frames(1);
  // With orig gone the kill leaves the list untouched, so the dead first entry and the living
  // second are both still in it.
  EXPECT_EQ(m.zirnas.size(), 2u);
  EXPECT_TRUE(second);
  m.SpawnZirna();  // the new one is the first still standing
  rig.frames(1);
  // The dead entry still holds index 0, so the third spawn is at index 2.
  Ref<GameObject> third = m.zirnas[2];
  EXPECT_EQ(m.origZirna.get(), third.get());
  m.KillZirna();
  rig.frames(1);
  EXPECT_FALSE(third);
  m.KillZirna();  // the first still standing is gone again
  rig.frames(1);
  // Killing the third emptied orig, so the last call did nothing: the second lives on, and the
  // list keeps it and the dead entry.
  EXPECT_TRUE(second);
  EXPECT_EQ(m.zirnas.size(), 2u);
}

TEST(ModMenu, ANewestEntryDestroyedElsewhereLeavesTheListWithNothingToDestroy) {
  SandboxRig rig;
  ModMenu& m = *rig.menu;
  m.SpawnZirna();
  m.SpawnZirna();
  rig.frames(1);
  Ref<GameObject> first = m.zirnas[0];
  rig.world->destroy(m.zirnas[1].get());
  rig.frames(1);
  // A dead entry at the end does not disable removing while the first still stands.
  EXPECT_TRUE(m.KZirnInteractable());
  EXPECT_EQ(m.zirnas.size(), 2u);  // still counted
  m.KillZirna();
  rig.frames(1);
  // The kill drops the dead entry and stops there; it does not go on to the next living one.
  EXPECT_EQ(m.zirnas.size(), 1u);
  EXPECT_TRUE(first);
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(ModMenu, EnemiesAndAlliesAreNamedForEachOtherAndTheAllyTakesTheEnemyAtOnce) {
  SandboxRig rig;
  rig.menu->SpawnZirna();
  rig.menu->SpawnAZirna();
  rig.menu->SpawnSpider();
  GameObject* enemy = rig.menu->zirnas[0].get();
  GameObject* ally = rig.menu->aZirnas[0].get();
  EXPECT_EQ(enemy->name(), "Zirna");
  EXPECT_EQ(ally->name(), "AZirna");
  ZirnaAI* ai = ally->getComponent<ZirnaAI>();
  EXPECT_TRUE(ai->ally);
  // Checked before any frame has run, so the target must be set during the spawn calls themselves.
  EXPECT_EQ(ai->target.get(), enemy);
  EXPECT_FALSE(enemy->getComponent<ZirnaAI>()->ally);
  EXPECT_EQ(rig.menu->spiders[0]->name(), "Spider(Clone)");
  EXPECT_TRUE(math::vecEqual(rig.menu->spiders[0]->transform().localScale(), Vec3(1.0f)));
  rig.seconds(2.0);
  // Looks for navigation mesh complaints alone; other errors do not fail this test.
  for (const std::string& e : rig.errors) EXPECT_EQ(e.find("navigation mesh"), std::string::npos) << e;
}

TEST(ModMenu, ACopyStartsAtItsTemplatesWorldPoseUnderTheMovedParent) {
  SandboxRig rig;
  const GameObject& tmpl = *rig.menu->zirna;
  GameObject* copy = rig.world->instantiate(tmpl);
  // The template sits under a moved parent, so its local and world positions differ; the
  // parentless copy must take the world one.
  EXPECT_TRUE(math::vecEqual(copy->transform().position(), tmpl.transform().position()));
  EXPECT_TRUE(math::vecEqual(copy->transform().position(), Vec3(-8.0f, 0.1f, 8.0f)));
  EXPECT_EQ(copy->parent(), nullptr);
  // The template's inactive parent has no hold on a copy at top level, so the copy is live at
  // once.
  EXPECT_TRUE(copy->activeInHierarchy());
}

TEST(ModMenu, ZirnaSizeAppliesToLaterSpawnsOnlyAndOnlyWhenTheTemplateIsNotOfSizeOne) {
  SandboxRig rig;
  ModMenu& m = *rig.menu;
  m.SpawnZirna();  // the template stands at 0.9
  GameObject* before = m.zirnas[0].get();
  // The template is at 0.9, not 1, so the spawn overrides its scale with the next size, which
  // starts at 1.
  EXPECT_FLOAT_EQ(before->transform().localScale().x, 1.0f);
  m.ZirnaSize(1.0f);
  EXPECT_EQ(rig.text("GSize"), "Zirna Size: 2");
  EXPECT_FLOAT_EQ(before->transform().localScale().x, 1.0f);
  m.SpawnAZirna();
  // The step made the next size 1 + 1 = 2, and allies take it as enemies do.
  EXPECT_TRUE(math::vecEqual(m.aZirnas[0]->transform().localScale(), Vec3(2.0f)));
  m.zirna->transform().setLocalScale(Vec3(1.0f));
  m.SpawnZirna();
  // A template of size exactly 1 keeps its own scale, so the waiting size of 2 is not used.
  EXPECT_TRUE(math::vecEqual(m.zirnas[1]->transform().localScale(), Vec3(1.0f)));
}

TEST(ModMenu, CloningNeedsACarriedItemAndEachPressDropsAnotherCopyBesideThePlayer) {
  SandboxRig rig;
  rig.menu->CloneItem();
  EXPECT_TRUE(rig.spawner->clonez.empty());
  EXPECT_EQ(rig.created()->childCount(), 0u);

  rig.carryHammer();
  rig.menu->CloneItem();
  rig.menu->CloneItem();
  ASSERT_EQ(rig.created()->childCount(), 2u);
  ASSERT_EQ(rig.spawner->clonez.size(), 2u);
  const Vec3 p = rig.player->transform().position();
  const Vec3 a = rig.created()->child(0)->transform().position();
  const Vec3 b = rig.created()->child(1)->transform().position();
  EXPECT_FALSE(math::vecEqual(a, b));
  // The first copy lies ahead; it then blocks the way ahead, so the second
  // may land behind.
  EXPECT_GE(a.z, p.z);
  for (GameObject* c : rig.created()->children()) {
    EXPECT_EQ(c->name(), "Hammer(Clone)");
    EXPECT_NE(c->getComponent<Rigidbody>(), nullptr);
    // The one in the hand touches nothing; its copies lie in the world.
    EXPECT_TRUE(c->getComponent<Collider>()->enabled());
    const Vec3 at = c->transform().position();
    EXPECT_FLOAT_EQ(at.x, p.x);
    EXPECT_LE(std::abs(at.z - p.z), 1.7f);
  }
  // Cloning must leave the hand as it was: the carried hammer itself is still the current item.
  EXPECT_EQ(rig.state->curItem.get(), rig.hammer());
  rig.seconds(1.0);
  for (GameObject* c : rig.created()->children()) EXPECT_GT(c->transform().position().y, 0.0f) << "fell through";
}

TEST(ModMenu, TeleportWithOneSpotAlwaysLandsOnItWithItsRotation) {
  SandboxRig rig;
  GameObject* spot = rig.obj("TeleSpots/Spot1");
  ASSERT_EQ(rig.menu->teleSpots.size(), 1u);
  for (int i = 0; i < 3; ++i) {
    rig.menu->Tele();
    EXPECT_EQ(rig.menu->randomTeleSpot.get(), spot);
    EXPECT_TRUE(math::vecEqual(rig.player->transform().position(), spot->transform().position()));
    EXPECT_GT(std::abs(glm::dot(rig.player->transform().rotation(), spot->transform().rotation())), 0.9999f);
    // Moves the player off the spot, or the next teleport could pass without moving him.
    rig.placeAt(Vec3(0.0f, 1.12f, 0.0f), 2);
  }
}

TEST(ModMenu, SteppedValuesAreGuardedBeforeTheStepAndTakeItWhole) {
  // The order must match the labels array in the loop below, which these values index.
  enum What { Speed, Move, Size, GSize, Fov };
  struct Case {
    What what;
    float start;
    std::vector<float> steps;
    float expect;
    const char* label;  // nullptr: the label as the scene gave it
  };
  // The guard looks at the value before the step, not at the result. From 95 a step of 10 is taken
  // to 105; from 105 the next is refused, while -10 goes back to 95. A refused or zero step leaves
  // the label untouched, which the rows with a null label check.
  const Case cases[] = {
      {Fov, 95, {10}, 105, "Field of View: 105"},
      {Fov, 95, {10, 10}, 105, "Field of View: 105"},
      {Fov, 95, {10, 10, -10}, 95, "Field of View: 95"},
      {Fov, 20, {-5}, 20, nullptr},
      {Speed, 9.8f, {0.5f}, 10.3f, "Game Speed: 10.3"},
      {Speed, 9.8f, {0.5f, 0.5f}, 10.3f, "Game Speed: 10.3"},
      {Speed, 0.8f, {-0.4f}, 0.4f, "Game Speed: 0.4"},
      {Speed, 0.8f, {-0.4f, -0.4f}, 0.4f, "Game Speed: 0.4"},
      // Just above the guard the step is taken whole, and the label shows
      // the float it makes to seven digits.
      {Speed, 0.5f, {-0.4f}, 0.1f, "Game Speed: 0.09999999"},
      {Speed, 1, {0}, 1, nullptr},
      {Move, 0.05f, {0.05f}, 0.1f, "Your Speed: 0.1"},
      {Move, 2, {0.5f}, 2, nullptr},
      {Move, 0.01f, {-0.01f}, 0.01f, nullptr},
      {Size, 1, {0.5f}, 1.5f, "Player Size: 1.5"},
      {Size, 0.5f, {-0.25f}, 0.5f, nullptr},
      {Size, 8, {-0.5f, 0}, 7.5f, "Player Size: 7.5"},
      {GSize, 1, {-0.8f, -0.1f}, 0.2f, "Zirna Size: 0.2"},
      {GSize, 10, {0.01f}, 10, nullptr},
  };
  for (const Case& c : cases) {
    SandboxRig rig;
    ModMenu& m = *rig.menu;
    const char* labels[] = {"Speed", "MSpeed", "Size", "GSize", "FOV"};
    const std::string sceneText = rig.text(labels[c.what]);
    auto value = [&]() -> float {
      switch (c.what) {
        case Speed: return rig.world->time().timeScale();
        case Move: return rig.fp->Speed;
        case Size: return rig.player->transform().localScale().x;
        case GSize: return m.nextZirnSize;
        case Fov: return m.cam->fieldOfView;
      }
      return 0.0f;
    };
    // Sets the start directly rather than through the commands, so the label keeps the scene's
    // text until a step is taken.
    switch (c.what) {
      case Speed: rig.world->setTimeScale(c.start); break;
      case Move: rig.fp->Speed = c.start; break;
      case Size: rig.player->transform().setLocalScale(Vec3(c.start)); break;
      case GSize: m.nextZirnSize = c.start; break;
      case Fov: m.cam->setFieldOfView(c.start); break;
    }
    for (float s : c.steps) {
      switch (c.what) {
        case Speed: m.GameSpeed(s); break;
        case Move: m.MoveSpeed(s); break;
        case Size: m.PlayerSize(s); break;
        case GSize: m.ZirnaSize(s); break;
        case Fov: m.FOV(s); break;
      }
    }
    const std::string at = std::string(labels[c.what]) + " from " + std::to_string(c.start);
    EXPECT_FLOAT_EQ(value(), c.expect) << at;
    EXPECT_EQ(rig.text(labels[c.what]), c.label ? std::string(c.label) : sceneText) << at;
    // value() reads x alone, so this makes sure the step scaled all three axes alike.
    if (c.what == Size) {
      EXPECT_TRUE(math::vecEqual(rig.player->transform().localScale(), Vec3(c.expect))) << at;
    }
  }
}

TEST(ModMenu, TheSpeedStepFindsTheMovementAgainWhenItHasNone) {
  SandboxRig rig;
  // Empties only the menu's reference. The component is still in the world, so the command can
  // find it again and take the step in the same call: 0.05 + 0.05 = 0.1.
  rig.menu->fp = nullptr;
  rig.fp->Speed = 0.05f;
  rig.menu->MoveSpeed(0.05f);
  EXPECT_EQ(rig.countLogs("fp null"), 1);
  EXPECT_EQ(rig.menu->fp.get(), rig.fp);
  EXPECT_FLOAT_EQ(rig.fp->Speed, 0.1f);
}

TEST(ModMenu, FogOnAndOffAndTheEndLeavesTheGameSpeedAlone) {
  SandboxRig rig;
  RenderSystem* render = rig.world->system<RenderSystem>();
  rig.menu->Fog();
  EXPECT_TRUE(render->fogEnabled());
  rig.menu->NoFog();
  EXPECT_FALSE(render->fogEnabled());
  rig.menu->GameSpeed(1.0f);
  rig.menu->End_();
  rig.frames(1);
  // The step made the speed 1 + 1 = 2, and End_ must not reset it.
  EXPECT_FLOAT_EQ(rig.world->time().timeScale(), 2.0f);
}

// Game times of the probes.
std::vector<double> probes(const RecordingTrace& t) {
  std::vector<double> out;
  for (const Recorded& e : t.events)
    if (e.ev == "probe") out.push_back(e.gameTime);
  return out;
}

TEST(ModMenu, WithoutNetworkNoInterstitialAndTheFirstProbeAt120sOfGameTime) {
  SandboxRig rig;
  RecordingAdNetwork ads;
  rig.world->provide<InterstitialAdNetwork>(&ads);
  rig.menu->GameSpeed(1.0f);  // twice as fast: 120 s of game time in 60 s
  rig.seconds(59.0);
  EXPECT_TRUE(probes(rig.trace).empty());
  rig.seconds(2.0);
  const std::vector<double> at = probes(rig.trace);
  ASSERT_EQ(at.size(), 1u);
  // One frame at double speed is 2/60 = 0.033 s of game time, so a probe that comes a frame late
  // is still within the tolerance.
  EXPECT_NEAR(at[0], 120.0, 0.05);
  EXPECT_FALSE(rig.menu->connected);
  // 61 s + 90 s at double speed is 302 s of game time, just past the second probe.
  rig.seconds(90.0);  // the next at 300 s
  EXPECT_EQ(probes(rig.trace).size(), 2u);
  EXPECT_TRUE(ads.asked.empty());
  rig.world->provide<InterstitialAdNetwork>(nullptr);
}

TEST(ModMenu, WhenTheProbeAnswersTheInGameInterstitialIsAskedFor) {
  SandboxRig rig;
  RecordingAdNetwork ads;
  rig.world->provide<InterstitialAdNetwork>(&ads);
  auto srv = std::make_unique<httplib::Server>();
  srv->Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("up", "text/plain"); });
  // Binding before the thread starts yields the free port the system chose, which the probe's URL
  // needs.
  const int port = srv->bind_to_any_port("127.0.0.1");
  std::thread serving([&] { srv->listen_after_bind(); });
  AppOptions o;
  o.headless = true;
  o.config = nlohmann::ordered_json{{"probeUrl", "http://127.0.0.1:" + std::to_string(port) + "/"}, {"probeTimeout", 2}};
  AppServices app(*rig.world, o);
  rig.world->provide<AppServices>(&app);
  rig.menu->Ad_();
  // No frame runs in between, so the command must have its answer by the time it returns.
  EXPECT_TRUE(rig.menu->connected);
  EXPECT_EQ(ads.asked, (std::vector<std::string>{Constants::GameIntestiial}));
  srv->stop();
  // stop() ends the listening call so that join() can return; a std::thread destroyed while still
  // joinable would end the program.
  serving.join();
  rig.menu->Ad_();  // the server is gone
  // A failed probe clears the flag left by the earlier success, and no second request follows.
  EXPECT_FALSE(rig.menu->connected);
  EXPECT_EQ(ads.asked.size(), 1u);
  // app and ads are destroyed before rig, so the world gives up both pointers first.
  rig.world->provide<AppServices>(nullptr);
  rig.world->provide<InterstitialAdNetwork>(nullptr);
}

}  // namespace
}  // namespace zirna::test

// The enemy's hunt and the ally's fight, on a floor with a navigation mesh,
// a wall between the enemy and the player, and the game's templates.
#include <gtest/gtest.h>

#include <algorithm>

#include "enemies/EnemyRig.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Contact.h"
#include "sandbox/ModMenu.h"

namespace zirna::test {
namespace {

const Name kIdle{"idle"};
const Name kWalk{"walk"};

float flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(NormalZirna, StandsStillForItsFirstSecondThenWalksToThePlayer) {
  EnemyRig rig;
  ZirnaAI* z = rig.ai("Zirna");
  ASSERT_NE(z, nullptr);
  const Vec3 start = z->transform().position();
  rig.frames(58);  // the first run is on frame 1, so frame 59 is still within the second
  EXPECT_TRUE(z->spawnDelay);
  EXPECT_LT(flat(z->transform().position(), start), 1e-4f) << "no step in the first second";
  EXPECT_FALSE(z->nav->hasPath());
  rig.frames(4);
  EXPECT_FALSE(z->spawnDelay);
  rig.frames(30);
  EXPECT_GT(flat(z->transform().position(), start), 0.3f);
  EXPECT_TRUE(z->anim->getBool(kWalk));
  EXPECT_FALSE(z->anim->getBool(kIdle));
  ASSERT_TRUE(rig.untilArrived(z)) << "around the wall to the player";
  EXPECT_LT(flat(z->transform().position(), rig.player->transform().position()), 1.6f);
  EXPECT_TRUE(z->anim->getBool(kIdle));
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(NormalZirna, StrikesOncePerArrivalAndAgainOnlyAfterThePlayerGotAway) {
  EnemyRig rig;
  ZirnaAI* z = rig.ai("Zirna");
  ASSERT_TRUE(rig.untilArrived(z));
  EXPECT_EQ(rig.playerHits(), 1) << "the strike lands on the arrival frame";
  EXPECT_TRUE(z->hit);
  rig.frames(120);
  EXPECT_EQ(rig.playerHits(), 1) << "standing at the player she strikes once";
  EXPECT_EQ(rig.triggers("Zirna", "hit").size(), 1u);

  rig.placeAt(Vec3(-8.0f, 1.12f, -8.0f), 2);
  rig.frames(3);
  EXPECT_FALSE(z->hit) << "walking again clears the strike";
  EXPECT_TRUE(z->anim->getBool(kWalk));
  ASSERT_TRUE(rig.untilArrived(z));
  EXPECT_EQ(rig.playerHits(), 2);
  rig.frames(60);
  EXPECT_EQ(rig.playerHits(), 2);
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

struct Protection {
  const char* name;
  bool invincible;
  bool canBeAttacked;
};

TEST(NormalZirna, StrikesOnTheFirstArrivedFrameAfterProtectionEnds) {
  for (const Protection& c : {Protection{"invincible", true, true}, Protection{"not attackable", false, false}}) {
    SCOPED_TRACE(c.name);
    EnemyRig rig;
    rig.state->invincible = c.invincible;
    rig.state->canBeAttacked = c.canBeAttacked;
    ZirnaAI* z = rig.ai("Zirna");
    ASSERT_TRUE(rig.untilArrived(z));
    rig.frames(60);
    EXPECT_EQ(rig.playerHits(), 0);
    EXPECT_FALSE(z->hit) << "a strike held back is still owed";
    EXPECT_TRUE(z->anim->getBool(kIdle));
    rig.state->invincible = false;
    rig.state->canBeAttacked = true;
    rig.frames(1);
    EXPECT_EQ(rig.playerHits(), 1);
    EXPECT_TRUE(z->hit);
  }
}

TEST(NormalZirna, InvisiblePlayerIsNotFollowedNorStruck) {
  EnemyRig rig;
  ZirnaAI* z = rig.ai("Zirna");
  rig.frames(90);  // walking toward the player
  ASSERT_TRUE(z->anim->getBool(kWalk));
  rig.state->invisible = true;
  rig.frames(1);
  const Vec3 dest = z->nav->destination();
  EXPECT_TRUE(z->anim->getBool(kIdle));
  EXPECT_FALSE(z->anim->getBool(kWalk));
  EXPECT_FALSE(z->follow);

  rig.placeAt(Vec3(8.0f, 1.12f, 10.0f), 2);  // off beyond the enemy
  const Vec3 before = z->transform().position();
  rig.frames(400);
  EXPECT_EQ(z->nav->destination(), dest) << "the destination is not renewed";
  EXPECT_GT(flat(z->transform().position(), before), 0.5f) << "she goes on to the last destination";
  EXPECT_LT(z->nav->remainingDistance(), 1.3f);
  EXPECT_TRUE(z->anim->getBool(kIdle));
  EXPECT_EQ(rig.playerHits(), 0);

  rig.state->invisible = false;
  rig.frames(2);
  EXPECT_TRUE(z->follow);
  EXPECT_TRUE(z->anim->getBool(kWalk)) << "followed again at once";
}

TEST(AllyZirna, KillsAnEnemyWithFourStrikesAndLeavesTheBodyWhereItStood) {
  EnemyRig rig("EnemyAlly");
  rig.state->invisible = true;  // the enemy stands and waits
  ZirnaAI* ally = rig.ai("AZirna");
  Ref<ZirnaAI> enemy = rig.ai("Zirna");
  ASSERT_TRUE(ally && enemy);
  Vec3 pos = enemy->transform().position();
  Quat rot = enemy->transform().rotation();
  rig.frames(1);
  EXPECT_EQ(rig.world->preparedCopies(), 2u) << "each has her dead body made ahead";
  for (int i = 0; i < 900 && enemy; ++i) {
    pos = enemy->transform().position();
    rot = enemy->transform().rotation();
    rig.frames(1);
  }
  ASSERT_FALSE(enemy) << "the enemy is gone";
  EXPECT_TRUE(ally->hasTarget);
  EXPECT_FALSE(ally->target) << "the ally looks for the next one";

  const std::vector<double> hits = rig.triggers("AZirna", "hit");
  const std::vector<double> hurt = rig.triggers("Zirna", "attacked");
  ASSERT_EQ(hits.size(), 4u);
  ASSERT_EQ(hurt.size(), 4u);
  for (size_t i = 1; i < hits.size(); ++i) {
    EXPECT_GE(hits[i] - hits[i - 1], 0.6 - 1e-6) << "strike " << i;
    EXPECT_LE(hits[i] - hits[i - 1], 0.6 + 1.5 / 60.0) << "strike " << i;
  }
  int hurtSounds = 0;
  for (const Recorded& e : rig.trace.events)
    if (e.ev == "audio" && e.fields["op"] == "play" && e.fields["source"] == "Zirna") ++hurtSounds;
  EXPECT_EQ(hurtSounds, 4);

  GameObject* body = nullptr;
  for (GameObject* o : rig.world->topLevel())
    if (o->name() == "ZirnaDead(Clone)") body = o;
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(rig.world->preparedCopies(), 1u) << "the enemy's body made ahead is the one placed";
  EXPECT_TRUE(body->activeInHierarchy());
  EXPECT_LT(glm::length(body->transform().position() - pos), 1e-4f);
  EXPECT_GT(std::abs(glm::dot(body->transform().rotation(), rot)), 0.9999f);
  rig.frames(30);
  EXPECT_TRUE(ally->anim->getBool(kIdle)) << "no enemy left: searching";
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(AllyZirna, WaitsForAnEnemyOnTheMenuListAndCachesWhenSetUpEarly) {
  EnemyRig rig("EnemyAlly");
  rig.state->invisible = true;
  ZirnaAI* ally = rig.ai("AZirna");
  ModMenu* menu = rig.world->findFirst<ModMenu>();
  menu->zirnas.clear();
  ally->AllySetup();  // as the sandbox does right after spawning, before her first run
  EXPECT_NE(std::find(rig.logs.begin(), rig.logs.end(), "cache bc null"), rig.logs.end());
  EXPECT_TRUE(ally->menu);
  EXPECT_FALSE(ally->target);
  rig.frames(30);
  EXPECT_FALSE(ally->target) << "nobody listed, nobody fought";
  EXPECT_TRUE(ally->anim->getBool(kIdle));
  menu->zirnas.emplace_back(rig.world->findObject("Zirna"));
  rig.frames(1);
  EXPECT_EQ(ally->target.get(), rig.world->findObject("Zirna"));
  EXPECT_EQ(ally->curZirnn.get(), rig.ai("Zirna"));
  EXPECT_EQ(std::count(rig.logs.begin(), rig.logs.end(), "cache bc null"), 1);
}

TEST(ZirnaStairs, BodyColliderIsOffWhileTouchingStairs) {
  EnemyRig rig;
  rig.frames(2);
  ZirnaAI* z = rig.ai("Zirna");
  GameObject* stair = rig.world->createObject("Stairs");
  stair->setTag(Name("StairHelper"));
  GameObject* floor = rig.world->findObject("Floor");
  Contact onStair, onFloor;
  onStair.gameObject = stair;
  onFloor.gameObject = floor;
  z->onContactEnter(onStair);
  EXPECT_FALSE(z->coll->enabled());
  z->onContactEnter(onFloor);
  z->onContactExit(onFloor);
  EXPECT_FALSE(z->coll->enabled()) << "other contacts leave it alone";
  z->onContactExit(onStair);
  EXPECT_TRUE(z->coll->enabled());
}

// The same rule under real physics: a stair helper held in place across her
// way. She has no body of her own, so only the helper's body pairs them;
// switching her capsule off ends that pair, which must not count as having
// left the stairs.
TEST(ZirnaStairs, ColliderStaysOffWhileSheCrossesTheStairsAndReturnsOnceClear) {
  EnemyRig rig("EnemyStairs");
  ZirnaAI* z = rig.ai("Zirna");
  ASSERT_NE(z, nullptr);
  const Bounds strip = rig.world->findObject("Stairs")->getComponent<Collider>()->bounds();
  rig.frames(1);
  const float r = z->coll->radius();
  int offFrames = 0, switches = 0;
  bool wasOn = true, crossed = false;
  for (int i = 0; i < 600 && !crossed; ++i) {
    rig.frames(1);
    const bool on = z->coll->enabled();
    const float at = z->transform().position().z;
    if (on != wasOn) ++switches;
    wasOn = on;
    if (!on) {
      ++offFrames;
      const Bounds her = z->coll->bounds();
      EXPECT_TRUE(her.min.z < strip.max.z + 0.1f && her.max.z > strip.min.z - 0.1f)
          << "off only while on the stairs, at z " << at << ", frame " << i;
    } else if (at > strip.min.z - r + 0.1f && at < strip.max.z + r - 0.1f) {
      ADD_FAILURE() << "on while standing on the stairs at z " << at << ", frame " << i;
    }
    crossed = at < strip.min.z - 1.0f;
  }
  ASSERT_TRUE(crossed) << "she walked over the stairs toward the wall's end";
  EXPECT_GT(offFrames, 20) << "about 0.8 s over the strip";
  EXPECT_EQ(switches, 2) << "off once, on once: no flicker";
  ASSERT_TRUE(rig.untilArrived(z));
  EXPECT_TRUE(z->coll->enabled());
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

// Several old women arriving together: beside each other, one behind the
// other, and in a crowd round the player. Each comes to a stand (at her
// stopping distance, or at the edge of the crowd already standing there)
// and strikes once; none walks on the spot.
TEST(NormalZirna, EachOfACrowdArrivesAndStrikesOnce) {
  struct Case {
    const char* name;
    std::vector<Vec3> at;  // on the floor, the player stands at the origin
  };
  auto rows = [](int n) {
    std::vector<Vec3> v;
    for (int i = 0; i < n; ++i) v.emplace_back(-1.6f + 0.8f * static_cast<float>(i % 5), 0.1f, -3.0f - 0.8f * static_cast<float>(i / 5));
    return v;
  };
  const Case cases[] = {
      {"two side by side", {Vec3(-0.4f, 0.1f, -4.0f), Vec3(0.4f, 0.1f, -4.0f)}},
      {"two one behind the other", {Vec3(0.0f, 0.1f, -3.5f), Vec3(0.0f, 0.1f, -4.5f)}},
      {"five", rows(5)},
      {"twenty", rows(20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyRig rig;
    GameObject* first = rig.world->findObject("Zirna");
    std::vector<ZirnaAI*> crowd;
    for (const Vec3& p : c.at) crowd.push_back(rig.world->instantiate(*first, p, Quat(1, 0, 0, 0))->getComponent<ZirnaAI>());
    rig.world->destroy(first);
    for (size_t i = 0; i < crowd.size(); ++i) crowd[i]->gameObject().setName("Z" + std::to_string(i));
    rig.frames(60 * 12);
    const Vec3 me = rig.player->transform().position();
    for (ZirnaAI* z : crowd) {
      const std::string name = z->gameObject().name();
      SCOPED_TRACE(name);
      EXPECT_EQ(rig.triggers(name, "hit").size(), 1u) << "at " << flat(z->transform().position(), me);
      EXPECT_TRUE(z->anim->getBool(kIdle)) << "standing, not walking on the spot";
      EXPECT_LT(glm::length(z->nav->velocity()), 0.05f);
    }
    EXPECT_EQ(rig.playerHits(), static_cast<int>(crowd.size()));
    rig.frames(120);
    for (ZirnaAI* z : crowd) EXPECT_EQ(rig.triggers(z->gameObject().name(), "hit").size(), 1u) << z->gameObject().name();
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
  }
}

// The furniture and the door of the house stand in her way: behind a wall
// right across the room, the player beyond a shut door, a cupboard between
// her and the door and a chest of drawers between the door and the player.
// She never walks through the shut door nor through any piece of furniture;
// once the door is open she comes round them and strikes.
TEST(NormalZirna, WalksRoundFurnitureAndNotThroughAShutDoor) {
  EnemyRig rig("EnemyFurniture");
  ZirnaAI* z = rig.ai("Zirna");
  ASSERT_NE(z, nullptr);
  struct Piece {
    const char* path;
    Bounds box;
  };
  std::vector<Piece> pieces;
  for (const char* path : {"Chest/Body", "Cupboard/Body", "Door/PostL", "Door/PostR"}) {
    GameObject* o = rig.world->findObject(path);
    ASSERT_NE(o, nullptr) << path;
    // The piece's colliders together (a hollow body is boards round its inside).
    Bounds all;
    bool first = true;
    std::vector<GameObject*> open{o};
    std::vector<Collider*> here;
    while (!open.empty()) {
      GameObject* g = open.back();
      open.pop_back();
      here.clear();
      g->getComponents(here);
      for (Collider* c : here) {
        const Bounds b = c->bounds();
        all.min = first ? b.min : glm::min(all.min, b.min);
        all.max = first ? b.max : glm::max(all.max, b.max);
        first = false;
      }
      open.insert(open.end(), g->children().begin(), g->children().end());
    }
    ASSERT_FALSE(first) << path << " has no collider";
    pieces.push_back({path, all});
  }
  const float r = z->getComponent<NavAgent>()->radius - 0.05f;  // the crowd may let her brush a corner
  auto check = [&] {
    const Vec3 p = z->transform().position();
    for (const Piece& pc : pieces) {
      const float dx = std::max({pc.box.min.x - p.x, 0.0f, p.x - pc.box.max.x});
      const float dz = std::max({pc.box.min.z - p.z, 0.0f, p.z - pc.box.max.z});
      if (dx * dx + dz * dz < r * r) ADD_FAILURE() << "through " << pc.path << " at " << p.x << ", " << p.z;
    }
  };
  float nearest = 100.0f;
  for (int i = 0; i < 60 * 8; ++i) {
    rig.frames(1);
    check();
    nearest = std::min(nearest, z->transform().position().z);
  }
  EXPECT_GT(nearest, 4.0f + 0.1f) << "she stays behind the shut door";
  EXPECT_EQ(rig.playerHits(), 0);
  EXPECT_LT(z->transform().position().z, 6.3f - 0.25f) << "round the cupboard, up to the door";

  rig.world->findObject("Door/Hinge")->getComponent<Animator>()->setTrigger(Name("open"));
  bool struck = false;
  for (int i = 0; i < 60 * 10 && !struck; ++i) {
    rig.frames(1);
    check();
    struck = rig.playerHits() > 0;
  }
  EXPECT_TRUE(struck) << "through the open door and round the chest to the player, at "
                      << flat(z->transform().position(), rig.player->transform().position());
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

}  // namespace
}  // namespace zirna::test

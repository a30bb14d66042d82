// The game's character templates as a scene builds them: the night-event
// character "brom" follows the player and raises its arms on "block", the
// tracker's body turns only about the vertical while its head looks at the
// player, and the old woman's look is made of parts a different look can
// swap.
#include <gtest/gtest.h>

#include "enemies/EnemyRig.h"
#include "enemies/Folloe.h"
#include "enemies/FollowLook.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Resources.h"

namespace zirna::test {
namespace {

float flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(BromTemplate, FollowsThePlayerAroundTheWallAndBlocksOnTheTrigger) {
  EnemyRig rig("EnemyNight");
  GameObject* brom = rig.world->findObject("brom");
  ASSERT_NE(brom, nullptr);
  Folloe* f = brom->getComponent<Folloe>();
  Animator* a = brom->getComponent<Animator>();
  CapsuleCollider* body = brom->getComponent<CapsuleCollider>();
  ASSERT_TRUE(f && a && body && brom->getComponent<NavAgent>());

  const GameObject* plain = rig.world->resources().load("Brom");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->getComponent<CapsuleCollider>()->enabled()) << "off until risen";
  EXPECT_TRUE(body->enabled()) << "placed on the floor, so risen at once";

  rig.frames(30);
  EXPECT_EQ(f->target.get(), rig.player);
  EXPECT_FALSE(f->agent->hasPath()) << "idle until the level script says follow";
  const Vec3 start = brom->transform().position();
  f->follow = true;
  bool arrived = false;
  float nearestX = 0.0f;
  for (int i = 0; i < 900 && !arrived; ++i) {
    rig.frames(1);
    const Vec3 at = brom->transform().position();
    if (at.z > 3.5f && at.z < 4.5f) nearestX = std::max(nearestX, std::abs(at.x));
    arrived = f->agent->hasPath() && f->agent->remainingDistance() <= f->agent->stoppingDistance;
  }
  ASSERT_TRUE(arrived) << "from " << start.x << "," << start.z;
  EXPECT_GT(nearestX, 4.0f) << "passed the wall at its end, not through it";
  EXPECT_LT(flat(brom->transform().position(), rig.player->transform().position()), 2.0f);

  ASSERT_EQ(a->currentState(), "idle");
  a->setTrigger(Name("block"));
  rig.frames(2);
  EXPECT_EQ(a->currentState(), "block");
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(TrackerTemplate, BodyTurnsAboutTheVerticalOnlyWhileTheHeadLooksAtThePlayer) {
  EnemyRig rig("EnemyNight");
  GameObject* root = rig.world->findObject("Tracker");
  ASSERT_NE(root, nullptr);
  GameObject* head = root->find("Neck/Head");
  ASSERT_NE(head, nullptr);
  FollowLook* look = head->getComponent<FollowLook>();
  ASSERT_NE(look, nullptr);
  rig.frames(2);
  EXPECT_EQ(look->tp_.get(), root);
  EXPECT_EQ(look->target.get(), rig.player);
  look->Track = true;

  // The player high above, level with and below the head, on several sides.
  const Vec3 spots[] = {Vec3(0.0f, 6.0f, 0.0f), Vec3(-10.0f, 1.12f, 8.0f), Vec3(-2.0f, 0.2f, -3.0f),
                        Vec3(-9.0f, 4.0f, -6.0f)};
  for (const Vec3& at : spots) {
    SCOPED_TRACE(at.x);
    rig.player->transform().setPosition(at);
    rig.body->setVelocity(Vec3(0.0f));
    rig.body->setUseGravity(false);
    rig.frames(3);
    const Vec3 target = rig.player->transform().position();
    EXPECT_LT(glm::length(root->transform().up() - Vec3(0, 1, 0)), 1e-4f) << "the body never tilts";
    const Vec3 flatTo = glm::normalize(Vec3(target.x, 0.0f, target.z) - Vec3(root->transform().position().x, 0.0f,
                                                                               root->transform().position().z));
    EXPECT_GT(glm::dot(root->transform().forward(), flatTo), 0.999f);
    const Vec3 toTarget = glm::normalize(target - head->transform().position());
    EXPECT_GT(glm::dot(head->transform().forward(), toTarget), 0.999f) << "the head looks straight at him";
  }
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

// Skin, teeth, eyes and hair each carry their own renderer; the scene's
// own look shows teeth and eyes and hides the hair. The dead body has the
// same parts.
TEST(ZirnaTemplate, LookIsMadeOfPartsWithTheirOwnMaterials) {
  EnemyRig rig;
  for (const char* name : {"Zirna", "ZirnaDead"}) {
    SCOPED_TRACE(name);
    const GameObject* t = rig.world->resources().load(name);
    ASSERT_NE(t, nullptr);
    struct Part {
      const char* path;
      bool shown;
    };
    for (const Part& p : {Part{"Rig/Body/Head/Skin", true}, Part{"Rig/Body/Head/Teeth", true},
                          Part{"Rig/Body/Head/Eyes", true}, Part{"Rig/Body/Head/Hair", false}}) {
      const GameObject* o = t->find(p.path);
      ASSERT_NE(o, nullptr) << p.path;
      EXPECT_EQ(o->activeSelf(), p.shown) << p.path;
      EXPECT_NE(o->getComponentInChildren<MeshRenderer>(true), nullptr) << p.path << " is drawn";
    }
  }
  // A different look on one enemy leaves the others' parts alone.
  GameObject* z = rig.world->findObject("Zirna");
  MeshRenderer* skin = z->find("Rig/Body/Head/Skin")->getComponent<MeshRenderer>();
  const MeshRenderer* body = z->find("Rig/Body")->getComponent<MeshRenderer>();
  ASSERT_TRUE(skin && body);
  EXPECT_NE(skin, body);
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

}  // namespace
}  // namespace zirna::test

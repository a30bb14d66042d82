// The night-event follower and the tracker that turns it toward the player.
#include <gtest/gtest.h>

#include "enemies/EnemyRig.h"
#include "enemies/Folloe.h"
#include "enemies/FollowLook.h"
#include "platform/physics/CapsuleCollider.h"

namespace zirna::test {
namespace {

// Horizontal distance only, so the player's height above the floor does not count when compared
// with a walker on it.
float flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A character built the way the scene builds it: parts first, then enabled.
template <class Setup>
GameObject* character(EnemyRig& rig, const char* name, const Vec3& at, Setup&& setup) {
  GameObject* o = rig.world->createObject(name);
  o->transform().setPosition(at);
  // Inactive while setup runs, so the fields it sets and a collider it switches off are in place
  // before the object is activated.
  o->setActive(false);
  setup(*o);
  o->setActive(true);
  return o;
}

TEST(Folloe, StopsRenewingItsDestinationButWalksTheLastPathToTheEnd) {
  EnemyRig rig;
  GameObject* o = character(rig, "Walker", Vec3(-6.0f, 0.1f, 9.0f), [](GameObject& g) {
    g.addComponent<NavAgent>()->stoppingDistance = 0.5f;
    g.addComponent<Folloe>()->follow = true;
  });
  Folloe* f = o->getComponent<Folloe>();
  rig.frames(20);
  EXPECT_EQ(f->target.get(), rig.player) << "the object tagged Player by default";
  const Vec3 dest = f->agent->destination();
  EXPECT_LT(flat(dest, rig.player->transform().position()), 0.3f);
  f->follow = false;
  // Moving the player away with follow off tells the two cases apart: a renewed destination would
  // shift toward (10, 10), a kept one still equals dest.
  rig.placeAt(Vec3(10.0f, 1.12f, 10.0f), 2);
  const Vec3 from = o->transform().position();
  rig.frames(480);
  EXPECT_EQ(f->agent->destination(), dest);
  EXPECT_GT(flat(o->transform().position(), from), 3.0f);
  EXPECT_LE(f->agent->remainingDistance(), 0.5f) << "the old path is walked to its end";
}

TEST(Folloe, RisingCharacterGetsItsColliderOnlyOnceUp) {
  EnemyRig rig;
  auto riser = [](GameObject& g) {
    g.addComponent<CapsuleCollider>()->setEnabled(false);
    g.addComponent<Folloe>();
  };
  GameObject* brom = character(rig, "brom", Vec3(20.0f, -2.0f, 20.0f), riser);
  GameObject* other = character(rig, "Brom", Vec3(24.0f, -2.0f, 20.0f), riser);
  CapsuleCollider* c = brom->getComponent<CapsuleCollider>();
  // The collider must stay off at -1.11 and come on at -1.1 below, which puts the limit between
  // these two heights.
  for (float y : {-2.0f, -1.5f, -1.11f}) {
    brom->transform().setPosition(Vec3(20.0f, y, 20.0f));
    rig.frames(3);
    EXPECT_FALSE(c->enabled()) << "at height " << y;
  }
  brom->transform().setPosition(Vec3(20.0f, -1.1f, 20.0f));
  // Well above the limit, so only the name keeps this one's collider off; upper and lower case
  // count as different.
  other->transform().setPosition(Vec3(24.0f, 0.0f, 20.0f));
  rig.frames(1);
  EXPECT_TRUE(c->enabled());
  rig.frames(3);
  EXPECT_FALSE(other->getComponent<CapsuleCollider>()->enabled()) << "only \"brom\" rises";

  // Enabled again, already up: the collider comes on at once.
  brom->setActive(false);
  // Switched off by hand, so the enabled state checked below can only come from the activation; no
  // frame runs in between.
  c->setEnabled(false);
  brom->transform().setPosition(Vec3(20.0f, 0.0f, 20.0f));
  brom->setActive(true);
  EXPECT_TRUE(c->enabled());
}

TEST(FollowLook, HeadLooksAtTheTargetWhileTheBodyOnlyTurnsAboutTheVertical) {
  EnemyRig rig;
  GameObject* root = rig.world->createObject("Brom");
  root->transform().setPosition(Vec3(5.0f, 0.0f, 5.0f));
  GameObject* neck = rig.world->createObject("Neck", root);
  neck->transform().setLocalPosition(Vec3(0.0f, 1.5f, 0.0f));
  GameObject* head = rig.world->createObject("Head", neck);
  head->transform().setLocalPosition(Vec3(0.0f, 0.2f, 0.0f));
  GameObject* target = rig.world->createObject("Above");
  target->transform().setPosition(Vec3(9.0f, 6.0f, 2.0f));
  FollowLook* look = head->addComponent<FollowLook>();
  look->target = target;
  rig.frames(2);
  EXPECT_EQ(look->tp_.get(), root);
  EXPECT_LT(glm::length(root->transform().forward() - Vec3(0, 0, 1)), 1e-5f) << "off: no turning";

  look->Track = true;
  rig.frames(3);
  // The head sits 1.5 + 0.2 = 1.7 above the root, so from (5, 1.7, 5) the direction to the target
  // is (4, 4.3, -3) before normalising.
  const Vec3 toTarget = glm::normalize(target->transform().position() - head->transform().position());
  EXPECT_GT(glm::dot(head->transform().forward(), toTarget), 0.9999f);
  EXPECT_LT(glm::length(root->transform().up() - Vec3(0, 1, 0)), 1e-4f) << "the body never tilts";
  // The same direction without its height, (0.8, 0, -0.6), is what the body must face.
  const Vec3 flatTo = glm::normalize(Vec3(4.0f, 0.0f, -3.0f));
  EXPECT_GT(glm::dot(root->transform().forward(), flatTo), 0.9999f);

  look->ReDo();
  EXPECT_FALSE(look->Track);
  const Quat kept = head->transform().rotation();
  // The target goes to the opposite side, so a head still tracking would turn far from kept.
  target->transform().setPosition(Vec3(-9.0f, 0.0f, -9.0f));
  rig.frames(3);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared.
  EXPECT_GT(std::abs(glm::dot(head->transform().rotation(), kept)), 0.99999f);
}

}  // namespace
}  // namespace zirna::test

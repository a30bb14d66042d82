// Furniture made of parts and doors that open, on the navigation mesh: an
// obstacle without a mesh of its own stands for its colliders and its
// children's, and a door's floor is closed while it stands shut.
#include "nav/NavFixture.h"
#include "platform/physics/BoxCollider.h"

namespace zirna::test {
namespace {

GameObject* part(NavFixture& f, const std::string& name, GameObject* parent, const Vec3& at, const Vec3& size,
                 bool trigger = false) {
  GameObject* o = f.w->createObject(name);
  o->setParent(parent, false);
  o->transform().setLocalPosition(at);
  auto* c = o->addComponent<BoxCollider>();
  c->setSize(size);
  c->setIsTrigger(trigger);
  return o;
}

bool inside(const Vec3& p, const Vec3& lo, const Vec3& hi) { return p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z; }

TEST(NavObstacles, FurnitureOfPartsIsWalkedRoundAndItsTriggersAreNot) {
  NavFixture f;
  f.floor("Ground", Vec3(0.0f), 0.0f, Vec2(20.0f, 20.0f));
  // A sideboard of two boxes across the way, with a trigger volume in front
  // of it; no mesh of its own.
  GameObject* board = f.w->createObject("Sideboard");
  board->transform().setPosition(Vec3(0.0f, 0.0f, 0.0f));
  board->addComponent<NavSurface>()->walkable = false;
  part(f, "Left", board, Vec3(-1.0f, 0.5f, 0.0f), Vec3(2.0f, 1.0f, 0.6f));
  part(f, "Right", board, Vec3(1.0f, 0.5f, 0.0f), Vec3(2.0f, 1.0f, 0.6f));
  part(f, "Zone", board, Vec3(0.0f, 1.0f, -3.0f), Vec3(8.0f, 2.0f, 1.0f), true);
  // A part with a NavSurface of its own stands for itself, not for the
  // sideboard (switched off here: not cut out at all).
  GameObject* lamp = part(f, "Lamp", board, Vec3(0.0f, 0.5f, 3.0f), Vec3(8.0f, 1.0f, 0.6f));
  lamp->addComponent<NavSurface>()->walkable = false;
  lamp->getComponent<NavSurface>()->setEnabled(false);
  GameObject* bare = f.w->createObject("Bare");
  bare->addComponent<NavSurface>()->walkable = false;
  ASSERT_TRUE(f.nav->rebuild());
  ASSERT_EQ(f.w.errors.size(), 1u);
  EXPECT_NE(f.w.errors[0].find("\"Bare\" has no collider on its object or children"), std::string::npos) << f.w.errors[0];

  NavPath path;
  ASSERT_TRUE(f.nav->findPath(Vec3(0.0f, 0.0f, -5.0f), Vec3(0.0f, 0.0f, 5.0f), path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_GT(path.length(), 10.0f + 1.0f) << "round the end of the sideboard";
  for (size_t i = 0; i + 1 < path.corners.size(); ++i)
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
      const Vec3 p = glm::mix(path.corners[i], path.corners[i + 1], t);
      EXPECT_FALSE(inside(p, Vec3(-2.3f, 0.0f, -0.6f), Vec3(2.3f, 0.0f, 0.6f))) << "through the sideboard at " << p.x << ", " << p.z;
    }
  NavHit hit;
  EXPECT_TRUE(f.nav->raycast(Vec3(0.0f, 0.0f, -5.0f), Vec3(0.0f, 0.0f, 5.0f), hit));
  EXPECT_NEAR(hit.position.z, -0.3f - 0.5f, 0.15f) << "stopped an agent's radius before its front";
  EXPECT_FALSE(f.nav->raycast(Vec3(-3.0f, 0.0f, -5.0f), Vec3(3.0f, 0.0f, -1.5f), hit)) << "straight through the trigger";
}

TEST(NavObstacles, AShutDoorIsNotWalkedThroughAndAnOpenOneIs) {
  NavFixture f;
  f.floor("Ground", Vec3(0.0f), 0.0f, Vec2(20.0f, 20.0f));
  // A wall right across the floor with a doorway 1.4 wide at x 0.
  f.box("WestWall", Vec3(-5.35f, 1.25f, 0.0f), Vec3(9.3f, 2.5f, 0.2f), false);
  f.box("EastWall", Vec3(5.35f, 1.25f, 0.0f), Vec3(9.3f, 2.5f, 0.2f), false);
  GameObject* hinge = f.w->createObject("Hinge");
  hinge->transform().setPosition(Vec3(0.7f, 0.0f, 0.0f));
  GameObject* leaf = part(f, "Leaf", hinge, Vec3(-0.7f, 1.0f, 0.0f), Vec3(1.4f, 2.0f, 0.05f));
  auto* door = leaf->addComponent<NavSurface>();
  door->walkable = false;
  door->opens = true;
  ASSERT_TRUE(f.nav->rebuild());
  EXPECT_TRUE(f.w.errors.empty()) << f.w.errors[0];
  EXPECT_EQ(f.nav->doors().count(), 1u);

  const Vec3 from(0.0f, 0.0f, -3.0f), to(0.0f, 0.0f, 3.0f);
  auto through = [&] {
    NavPath p;
    return f.nav->findPath(from, to, p) && p.status == NavPathStatus::Complete && p.length() < 6.5f;
  };
  EXPECT_EQ(f.nav->doors().closedCount(), 1u);
  EXPECT_FALSE(through()) << "shut";
  NavAgent* a = f.agent("Walker", from);
  ASSERT_TRUE(a->setDestination(to));
  float furthest = -10.0f;
  f.walk(a, 4.0f, [&] { furthest = std::max(furthest, NavFixture::pos(a).z); });
  EXPECT_LT(furthest, -0.3f) << "she stays on her side of the shut door";

  hinge->transform().setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));  // swung open
  f.w.frames(1);
  EXPECT_EQ(f.nav->doors().closedCount(), 0u);
  EXPECT_TRUE(through()) << "open";
  ASSERT_TRUE(a->setDestination(to));
  EXPECT_TRUE(f.walk(a, 6.0f));
  EXPECT_LT(NavFixture::flat(NavFixture::pos(a), to), 0.1f) << "through the doorway";

  hinge->transform().setEulerAngles(Vec3(0.0f, 0.0f, 0.0f));  // shut again
  f.w.frames(1);
  EXPECT_FALSE(through());
  f.w->destroy(leaf);  // gone: the doorway is open
  f.w.frames(2);
  EXPECT_TRUE(through());
}

}  // namespace
}  // namespace zirna::test

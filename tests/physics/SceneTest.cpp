// Physics components from scene files: fields, settings and bad values.
#include "physics/PhysicsFixture.h"

namespace zirna::test {
namespace {

// Checks the loaded values before any frame runs, then lets the bodies settle and casts rays at
// the result, so both reading and use of the fields are covered.
TEST(PhysicsScene, ComponentsAndSettingsComeFromTheSceneFile) {
  TestWorld w(registerForTests, ZIRNA_TEST_DIR "/physics");
  auto* physics = static_cast<PhysicsWorld*>(&w->addSystem(std::make_unique<PhysicsWorld>(*w)));
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("PhysicsRoom", err)) << err;
  EXPECT_TRUE(math::vecEqual(physics->gravity(), Vec3(0, -20, 0)));

  GameObject* crate = w->findObject("Crate");
  auto* rb = crate->getComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
  EXPECT_FLOAT_EQ(rb->drag(), 0.1f);
  // Compared as a whole set of flags, so a stray Y rotation lock would fail too.
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
  EXPECT_TRUE(math::vecEqual(crate->getComponent<BoxCollider>()->size(), Vec3(1, 0.5f, 1))) << "fitted to the mesh";
  EXPECT_EQ(w->findObject("Player")->getComponent<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeRotation);

  w.seconds(2);
  // Half the fitted height of 0.5, so a wrongly sized collider would also show here.
  EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.03f);
  EXPECT_NEAR(w->findObject("Player")->transform().position().y, 0.9f, 0.03f);
  // The camera inside the capsule sees the crate, and the zone is not seen.
  GameObject* cam = w->findObject("Player/Camera");
  RaycastHit h;
  const Vec3 eye = cam->transform().position();
  // The unnormalised difference serves as direction; the reach is the 20 alone.
  ASSERT_TRUE(physics->raycast(eye, crate->transform().position() - eye, 20, h));
  EXPECT_EQ(h.gameObject, crate);
  ASSERT_TRUE(physics->raycast(Vec3(5, 5, 0), Vec3(0, -1, 0), 10, h));
  EXPECT_EQ(h.gameObject->name(), "Floor") << "IgnoreRaycast zone skipped";
  EXPECT_TRUE(w.errors.empty());
}

// The load must fail, and its message must contain both words; the rest of the wording is left
// free.
TEST(PhysicsScene, BadFieldValueNamesTheFieldAndObject) {
  TestWorld w(registerForTests, ZIRNA_TEST_DIR "/physics");
  w->addSystem(std::make_unique<PhysicsWorld>(*w));
  std::string err;
  EXPECT_FALSE(w->loadSceneNow("BadPhysics", err));
  EXPECT_NE(err.find("constraints"), std::string::npos) << err;
  EXPECT_NE(err.find("Wobbly"), std::string::npos) << err;
}

}  // namespace
}  // namespace zirna::test

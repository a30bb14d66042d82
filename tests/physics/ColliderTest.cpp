// Colliders: shapes changed at run time (capsule height, convex, trigger),
// boxes fitted to meshes, scale, bounds, and bad input.
#include "physics/PhysicsFixture.h"

namespace zirna::test {
namespace {

using Colliders = PhysicsFixture;

TEST_F(Colliders, CapsuleHeightChangesAtRunTime) {
  // The player crouches: the capsule shrinks about its centre and the body
  // settles lower; standing up raises it again.
  floor();
  GameObject* player = w->createObject("Player");
  player->transform().setPosition(Vec3(0, 1, 0));
  auto* cap = player->addComponent<CapsuleCollider>();
  auto* rb = player->addComponent<Rigidbody>();
  rb->setConstraints(RigidbodyConstraints::FreezeRotation);
  Recorder* rec = record(player);
  w.seconds(1);
  EXPECT_NEAR(player->transform().position().y, 1.0f, 0.03f);
  EXPECT_NEAR(ray(Vec3(0, 5, 0), Vec3(0, -1, 0), 10).point.y, 2.0f, 0.03f);

  cap->setHeight(1.0f);
  EXPECT_NEAR(ray(Vec3(0, 5, 0), Vec3(0, -1, 0), 10).point.y, 1.5f, 0.03f) << "at once";
  w.seconds(1.5);
  EXPECT_NEAR(player->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(ray(Vec3(0, 5, 0), Vec3(0, -1, 0), 10).point.y, 1.0f, 0.03f);

  cap->setHeight(2.0f);
  w.seconds(1.5);
  EXPECT_NEAR(player->transform().position().y, 1.0f, 0.05f);
  // Shrinking lifted the feet off the floor for a moment; the calls say so.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"enter Floor", "exit Floor", "enter Floor"}));
}

TEST_F(Colliders, BoxAddedAtRunTimeFitsTheMesh) {
  GameObject* table = w->createObject("Table");
  table->transform().setPosition(Vec3(0, 0, 5));
  auto* mf = table->addComponent<MeshFilter>();
  mf->size = Vec3(3, 1, 2);
  auto* fitted = table->addComponent<BoxCollider>();
  EXPECT_TRUE(math::vecEqual(fitted->size(), Vec3(3, 1, 2)));
  EXPECT_NEAR(ray(Vec3(0), Vec3(0, 0, 1), 10).distance, 4.0f, 1e-4f);
  // An offset mesh moves the fitted centre too.
  GameObject* shelf = w->createObject("Shelf");
  auto m = std::make_shared<Mesh>(*Mesh::box(Vec3(1)));
  for (Vec3& p : m->positions) p += Vec3(0, 2, 0);
  shelf->addComponent<MeshFilter>()->setMesh(m);
  auto* sb = shelf->addComponent<BoxCollider>();
  EXPECT_TRUE(math::vecEqual(sb->center(), Vec3(0, 2, 0)));
  // A size given keeps its own centre; no mesh keeps the unit box.
  sb->setSize(Vec3(1));
  EXPECT_TRUE(math::vecEqual(sb->center(), Vec3(0)));
  GameObject* bare = w->createObject("Bare");
  EXPECT_TRUE(math::vecEqual(bare->addComponent<BoxCollider>()->size(), Vec3(1)));
}

TEST_F(Colliders, ShapesFollowTheLossyScale) {
  GameObject* parent = w->createObject("Parent");
  parent->transform().setLocalScale(Vec3(2, 1, 4));
  GameObject* o = w->createObject("Crate", parent);
  o->transform().setLocalPosition(Vec3(0, 0, 2));  // world z = 8
  auto* b = o->addComponent<BoxCollider>();
  Bounds bb = b->bounds();
  EXPECT_TRUE(math::vecEqual(bb.min, Vec3(-1, -0.5f, 6)));
  EXPECT_TRUE(math::vecEqual(bb.max, Vec3(1, 0.5f, 10)));
  EXPECT_NEAR(ray(Vec3(0), Vec3(0, 0, 1), 20).distance, 6.0f, 1e-3f);
  parent->transform().setLocalScale(Vec3(1));
  w.frames(2);
  EXPECT_NEAR(ray(Vec3(0), Vec3(0, 0, 1), 20).distance, 1.5f, 1e-3f) << "re-scaled at the next step";
  // A body's shape scales too: a box scaled to 2 rests 1 unit up.
  floor();
  GameObject* big = box("Big", Vec3(5, 3, 0), Vec3(1), true);
  big->transform().setLocalScale(Vec3(2));
  w.seconds(2);
  EXPECT_NEAR(big->transform().position().y, 1.0f, 0.03f);
}

TEST_F(Colliders, MeshConvexSwitchesAtRunTime) {
  // A bowl: concave it holds a ball, convex (its hull) the ball rolls off the top.
  auto bowl = std::make_shared<Mesh>();
  const int n = 16;
  auto ringPoint = [](int i, float r, float y) {
    float a = 6.2831853f * static_cast<float>(i) / n;
    return Vec3(r * std::cos(a), y, r * std::sin(a));
  };
  for (int i = 0; i < n; ++i) {
    bowl->positions.push_back(ringPoint(i, 0.5f, 0.0f));
    bowl->positions.push_back(ringPoint(i, 2.0f, 1.0f));
  }
  bowl->positions.push_back(Vec3(0));
  const uint32_t c = 2 * n;
  for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
    uint32_t j = (i + 1) % n;
    // Faces the inside (up), as the ball sees them.
    bowl->indices.insert(bowl->indices.end(), {2 * i, 2 * j, 2 * i + 1, 2 * j, 2 * j + 1, 2 * i + 1});
    bowl->indices.insert(bowl->indices.end(), {c, 2 * j, 2 * i});
  }
  GameObject* dish = w->createObject("Dish");
  dish->addComponent<MeshFilter>()->setMesh(bowl);
  auto* mc = dish->addComponent<MeshCollider>();
  EXPECT_NEAR(ray(Vec3(0, 3, 0), Vec3(0, -1, 0), 10).point.y, 0.0f, 1e-3f) << "concave: the bottom";
  mc->setConvex(true);
  EXPECT_NEAR(ray(Vec3(0, 3, 0), Vec3(0, -1, 0), 10).point.y, 1.0f, 1e-3f) << "convex: the hull's top";
  mc->setConvex(false);
  EXPECT_NEAR(ray(Vec3(0, 3, 0), Vec3(0, -1, 0), 10).point.y, 0.0f, 1e-3f);

  // On a moving body a concave mesh collides as its hull, without fuss.
  GameObject* lid = w->createObject("Lid");
  lid->transform().setPosition(Vec3(0, 5, 0));
  lid->addComponent<MeshFilter>()->setMesh(bowl);
  lid->addComponent<MeshCollider>();
  lid->addComponent<Rigidbody>();
  w.seconds(1.5);
  // Its hull, a cone like the dish, nests in it (two triangle soups would
  // not meet and it would fall through).
  EXPECT_NEAR(lid->transform().position().y, 0.0f, 0.05f);
  EXPECT_TRUE(w.errors.empty());
}

TEST_F(Colliders, TriggerSwitchedAtRunTimeChangesThePairKind) {
  GameObject* fl = floor();
  GameObject* crate = box("Crate", Vec3(0, 0.5f, 0), Vec3(1), true);
  crate->getComponent<Rigidbody>()->setUseGravity(false);
  Recorder* fr = record(fl);
  w.frames(3);
  fl->getComponent<Collider>()->setIsTrigger(true);
  w.frames(3);
  EXPECT_EQ(fr->calls, (std::vector<std::string>{"enter Crate", "exit Crate", "trigger-enter Crate"}));
}

TEST_F(Colliders, MeshColliderWithoutMeshIsReportedAndCollidesWithNothing) {
  GameObject* o = w->createObject("Statue");
  o->addComponent<MeshCollider>();
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.errors[0],
            "MeshCollider on \"Statue\" has no MeshFilter on its object to take its mesh from; it collides with nothing");
  EXPECT_FALSE(physics->raycast(Vec3(0, 0, -2), Vec3(0, 0, 1), 5));
  o->addComponent<Rigidbody>();
  w.seconds(0.5);
  EXPECT_LT(o->transform().position().y, -0.5f);
}

TEST_F(Colliders, SceneFieldsLoadCopyAndDump) {
  const ClassInfo* cls = w.registry.find("CapsuleCollider");
  ASSERT_NE(cls, nullptr);
  std::vector<std::string> names;
  for (const FieldInfo* f : cls->allFields()) names.push_back(f->name);
  EXPECT_EQ(names, (std::vector<std::string>{"isTrigger", "center", "radius", "height", "direction"}));
  const ClassInfo* rbc = w.registry.find("Rigidbody");
  names.clear();
  for (const FieldInfo* f : rbc->allFields()) names.push_back(f->name);
  EXPECT_EQ(names, (std::vector<std::string>{"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"}));

  // A copy of a body with a collider is a body with a collider of its own.
  GameObject* src = box("Crate", Vec3(0, 5, 0), Vec3(2), true);
  src->getComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
  GameObject* copy = w->instantiate(*src, Vec3(10, 5, 0), Quat(1, 0, 0, 0));
  EXPECT_TRUE(math::vecEqual(copy->getComponent<BoxCollider>()->size(), Vec3(2)));
  EXPECT_EQ(copy->getComponent<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(physics->bodyCount(), 2u);
  EXPECT_EQ(physics->colliderCount(), 2u);
  w->destroy(copy);
  w.frames(1);
  EXPECT_EQ(physics->bodyCount(), 1u);
  EXPECT_EQ(physics->colliderCount(), 1u);
}

}  // namespace
}  // namespace zirna::test

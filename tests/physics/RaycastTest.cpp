// Ray casts: closest hit within range, exact shapes, colliders containing
// the origin skipped, layers, triggers, bodies' colliders, aim points.
#include "physics/PhysicsFixture.h"

namespace zirna::test {
namespace {

using Rays = PhysicsFixture;

// Pins down both ends of the range and the fields a hit fills in.
TEST_F(Rays, RangeDecidesWhetherABoxIsFound) {
  box("Wall", Vec3(0, 0, 4), Vec3(2, 2, 1));  // near face at z = 3.5
  RaycastHit h;
  ASSERT_TRUE(physics->raycast(Vec3(0), Vec3(0, 0, 1), 5, h));
  EXPECT_EQ(h.gameObject->name(), "Wall");
  EXPECT_NEAR(h.distance, 3.5f, 1e-4f);
  EXPECT_TRUE(math::vecEqual(h.point, Vec3(0, 0, 3.5f)));
  EXPECT_TRUE(math::vecEqual(h.normal, Vec3(0, 0, -1)));
  // The wall has a collider but no Rigidbody, so there is no body to report.
  EXPECT_EQ(h.rigidbody, nullptr);
  EXPECT_FALSE(physics->raycast(Vec3(0), Vec3(0, 0, 1), 3, h));
  // The range equals the distance to the face, so a hit exactly at the limit counts. Range is
  // measured in world units and not in multiples of the direction's length.
  EXPECT_TRUE(physics->raycast(Vec3(0), Vec3(0, 0, 7), 3.5f)) << "direction length does not matter";
  EXPECT_FALSE(physics->raycast(Vec3(0), Vec3(0), 5)) << "no direction";
  EXPECT_FALSE(physics->raycast(Vec3(0), Vec3(0, 0, 1), 0));
  EXPECT_TRUE(physics->raycast(Vec3(0), Vec3(0, 0, 1), INFINITY));
}

// The far box is created first, so taking the first match in creation order would fail. The last
// ray starts at z = 6, beyond Near's back face at 4.5, and finds only Far.
TEST_F(Rays, TheClosestHitWins) {
  box("Far", Vec3(0, 0, 8), Vec3(1));
  box("Near", Vec3(0, 0, 4), Vec3(1));
  box("Behind", Vec3(0, 0, -3), Vec3(1));
  EXPECT_EQ(hitName(Vec3(0), Vec3(0, 0, 1), 20), "Near");
  EXPECT_EQ(hitName(Vec3(0), Vec3(0, 0, -1), 20), "Behind");
  EXPECT_EQ(hitName(Vec3(0, 0, 6), Vec3(0, 0, 1), 20), "Far");
}

TEST_F(Rays, RayFromInsideTheCapsuleDoesNotHitIt) {
  // The camera sits inside the player's capsule and looks at a wall.
  GameObject* player = w->createObject("Player");
  player->addComponent<CapsuleCollider>();
  // Without gravity the frame below leaves the capsule around the eye.
  player->addComponent<Rigidbody>()->setUseGravity(false);
  box("Wall", Vec3(0, 0, 3), Vec3(4, 4, 0.2f));
  w.frames(1);
  const Vec3 eye(0, 0.6f, 0);
  EXPECT_EQ(hitName(eye, Vec3(0, 0, 1), 5), "Wall");
  // Nothing lies below but the capsule's own inner surface, so any hit here would be the player.
  EXPECT_EQ(hitName(eye, Vec3(0, -1, 0), 5), "-");
  // From outside, the capsule is hit like anything else.
  RaycastHit h;
  ASSERT_TRUE(physics->raycast(Vec3(0, 0, -3), Vec3(0, 0, 1), 5, h));
  EXPECT_EQ(h.gameObject, player);
  EXPECT_EQ(h.rigidbody, player->getComponent<Rigidbody>());
  // From z = -3 to the capsule's front at -0.5, its radius being 0.5.
  EXPECT_NEAR(h.distance, 2.5f, 1e-3f);
}

// Uses two lanes, x = 0 with only Seen and x = 3 with Hidden in front of Back, so each answer
// shows which collider was passed over.
TEST_F(Rays, TriggersAreHitUnlessOnTheIgnoreRaycastLayer) {
  GameObject* seen = box("Seen", Vec3(0, 0, 2), Vec3(1));
  seen->getComponent<Collider>()->setIsTrigger(true);
  GameObject* hidden = box("Hidden", Vec3(3, 0, 2), Vec3(1));
  hidden->getComponent<Collider>()->setIsTrigger(true);
  hidden->setLayer(layers::kIgnoreRaycast);
  box("Back", Vec3(3, 0, 6), Vec3(1));
  EXPECT_EQ(hitName(Vec3(0), Vec3(0, 0, 1), 10), "Seen");
  EXPECT_EQ(hitName(Vec3(3, 0, 0), Vec3(0, 0, 1), 10), "Back");
  RaycastHit h;
  // The false leaves triggers out, and nothing stands behind Seen in this lane, so the ray finds
  // nothing.
  EXPECT_FALSE(physics->raycast(Vec3(0), Vec3(0, 0, 1), 10, h, PhysicsWorld::kDefaultRaycastLayers, false))
      << "triggers can be left out";
  EXPECT_TRUE(physics->raycast(Vec3(3, 0, 0), Vec3(0, 0, 1), 10, h, 1u << layers::kIgnoreRaycast));
  EXPECT_EQ(h.gameObject, hidden) << "an explicit mask reaches the layer";
  // No frame runs before the next ray, so disabling has to take effect at once.
  seen->getComponent<Collider>()->setEnabled(false);
  EXPECT_EQ(hitName(Vec3(0), Vec3(0, 0, 1), 10), "-") << "disabled colliders are not hit";
}

TEST_F(Rays, ShapesAreHitWhereTheyAre) {
  // Each shape sits at z = 5; the ray runs along +z at a sideways offset.
  struct Case {
    const char* name;
    float offset;  // sideways, along x
    // Follows from the outline at that offset. A sphere of radius 0.5 hit 0.3 off centre curves
    // back by sqrt(0.25 - 0.09) = 0.4, giving 5 - 0.4 = 4.6. The capsule lying along z has its
    // near cap centred at 4.5, so 0.45 off centre gives about 4.5 - 0.218 = 4.282.
    float distance;  // expected, or -1 for a miss
  } cases[] = {
      {"box", 0.0f, 4.5f},       {"box", 0.49f, 4.5f},      {"box", 0.51f, -1},
      {"sphere", 0.0f, 4.5f},    {"sphere", 0.3f, 5.0f - std::sqrt(0.25f - 0.09f)}, {"sphere", 0.51f, -1},
      {"capsule", 0.0f, 4.5f},   {"capsule", 0.45f, 5.0f - std::sqrt(0.25f - 0.2025f)}, {"capsule", 0.55f, -1},
      {"capsuleZ", 0.0f, 4.0f},  {"capsuleZ", 0.45f, 4.0f + 0.5f - std::sqrt(0.25f - 0.2025f)},
      {"hull", 0.0f, 4.5f},      {"hull", 0.51f, -1},
      {"mesh", 0.0f, 4.5f},      {"mesh", 0.51f, -1},
      {"scaled", 0.0f, 4.0f},    {"scaled", 0.9f, 4.0f},    {"scaled", 1.1f, -1},
  };
  // Earlier shapes stay in the world, so each new one is placed 10 further along x, out of reach
  // of the other rays.
  float lane = 0;
  for (const Case& c : cases) {
    GameObject* o = w->createObject(c.name);
    o->transform().setPosition(Vec3(lane, 0, 5));
    std::string n = c.name;
    if (n == "box") o->addComponent<BoxCollider>();
    if (n == "sphere") o->addComponent<SphereCollider>();
    if (n == "capsule") o->addComponent<CapsuleCollider>();
    if (n == "capsuleZ") o->addComponent<CapsuleCollider>()->setDirection(2);  // lies along z
    if (n == "hull" || n == "mesh") {
      // No mesh is set, and the expected face at 4.5 and edge at 0.5 are those of a unit box.
      o->addComponent<MeshFilter>();
      o->addComponent<MeshCollider>()->setConvex(n == "hull");
    }
    if (n == "scaled") {
      o->transform().setLocalScale(Vec3(2));
      o->addComponent<BoxCollider>();
    }
    RaycastHit h;
    // No frame has run since the object was made, so new colliders must be visible to rays
    // immediately.
    bool hit = physics->raycast(Vec3(lane + c.offset, 0, 0), Vec3(0, 0, 1), 10, h);
    if (c.distance < 0) {
      EXPECT_FALSE(hit) << c.name << " at " << c.offset;
    } else {
      ASSERT_TRUE(hit) << c.name << " at " << c.offset;
      EXPECT_EQ(h.gameObject, o);
      EXPECT_NEAR(h.distance, c.distance, 2e-3f) << c.name << " at " << c.offset;
      EXPECT_LT(h.normal.z, 0.0f) << "faces the ray";
    }
    lane += 10;
  }
}

TEST_F(Rays, RotatedShapesAndOriginsInsideAreHandled) {
  GameObject* o = box("Turned", Vec3(0, 0, 5), Vec3(2, 0.2f, 0.2f));
  o->transform().setEulerAngles(Vec3(0, 90, 0));  // the long side now runs along z
  w.frames(2);                                     // taken in at the next physics step
  EXPECT_EQ(hitName(Vec3(0, 0, 0), Vec3(0, 0, 1), 10), "Turned");
  RaycastHit h;
  ASSERT_TRUE(physics->raycast(Vec3(0), Vec3(0, 0, 1), 10, h));
  EXPECT_NEAR(h.distance, 4.0f, 1e-4f);
  // Unturned, the box would reach x = 1 and be hit; turned, it is only 0.1 to each side.
  EXPECT_EQ(hitName(Vec3(0.5f, 0, 0), Vec3(0, 0, 1), 10), "-");
  EXPECT_EQ(hitName(Vec3(0, 0, 5), Vec3(0, 0, 1), 10), "-") << "starts inside";

  // A room of inward-facing triangles: from inside, a ray meets the far wall
  // from the front, not the near side from behind.
  GameObject* room = w->createObject("Room");
  room->transform().setPosition(Vec3(50, 0, 0));
  auto* mf = room->addComponent<MeshFilter>();
  // Copied first, so the change of winding touches this mesh alone.
  auto m = std::make_shared<Mesh>(*Mesh::box(Vec3(10)));
  // Swapping two corners, (a, b, c) to (a, c, b), reverses the winding and turns each face inward.
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3) std::swap(m->indices[i + 1], m->indices[i + 2]);
  mf->setMesh(m);
  room->addComponent<MeshCollider>();
  ASSERT_TRUE(physics->raycast(Vec3(50, 0, 0), Vec3(1, 0, 0), 20, h));
  EXPECT_NEAR(h.distance, 5.0f, 1e-3f);
  EXPECT_NEAR(h.normal.x, -1.0f, 1e-3f);
  // From outside, the near wall shows its back and lets the ray through.
  ASSERT_TRUE(physics->raycast(Vec3(40, 0, 0), Vec3(1, 0, 0), 20, h));
  // The far wall is at x = 55, which is 15 from 40; stopping at the near wall at 45 would give 5.
  EXPECT_NEAR(h.distance, 15.0f, 1e-3f);
}

// Two child colliders share the parent's body, yet a hit names the child that carries the
// collider.
TEST_F(Rays, BodiesWithSeveralCollidersAreHitOnEachAndMovedOnes) {
  GameObject* cart = w->createObject("Cart");
  cart->addComponent<Rigidbody>()->setUseGravity(false);
  GameObject* l = w->createObject("L", cart);
  l->transform().setLocalPosition(Vec3(-2, 0, 0));
  l->addComponent<BoxCollider>();
  GameObject* r = w->createObject("R", cart);
  r->transform().setLocalPosition(Vec3(2, 0, 0));
  r->addComponent<SphereCollider>();
  EXPECT_EQ(hitName(Vec3(-2, 0, -5), Vec3(0, 0, 1), 10), "L");
  EXPECT_EQ(hitName(Vec3(2, 0, -5), Vec3(0, 0, 1), 10), "R");
  // The gap between the two stays open: they are not merged into one shape.
  EXPECT_EQ(hitName(Vec3(0, 0, -5), Vec3(0, 0, 1), 10), "-");
  cart->transform().setPosition(Vec3(0, 3, 0));
  w.frames(2);
  EXPECT_EQ(hitName(Vec3(-2, 3, -5), Vec3(0, 0, 1), 10), "L");
  // Checks the old place too, since a stale copy left behind would still be hit there.
  EXPECT_EQ(hitName(Vec3(-2, 0, -5), Vec3(0, 0, 1), 10), "-");
  // A static collider moved by code is found where it went after the next step.
  GameObject* post = box("Post", Vec3(10, 0, 0), Vec3(1));
  post->transform().setPosition(Vec3(20, 0, 0));
  w.frames(2);
  EXPECT_EQ(hitName(Vec3(20, 0, -5), Vec3(0, 0, 1), 10), "Post");
  EXPECT_EQ(hitName(Vec3(10, 0, -5), Vec3(0, 0, 1), 10), "-");
}

TEST_F(Rays, AimPointIsTheColliderBoundsCentre) {
  GameObject* door = w->createObject("Door");
  door->transform().setPosition(Vec3(1, 0, 2));
  auto* b = door->addComponent<BoxCollider>();
  b->setSize(Vec3(1, 2, 0.1f));
  b->setCenter(Vec3(0, 1, 0));
  Vec3 aim;
  ASSERT_TRUE(physics->aimPoint(*door, aim));
  // The position (1, 0, 2) plus the collider's centre (0, 1, 0), not the object's own origin.
  EXPECT_TRUE(math::vecEqual(aim, Vec3(1, 1, 2)));
  GameObject* holder = w->createObject("Holder");
  GameObject* part = w->createObject("Part", holder);
  part->transform().setLocalPosition(Vec3(0, 0, 3));
  part->addComponent<SphereCollider>();
  ASSERT_TRUE(physics->aimPoint(*holder, aim)) << "a descendant's collider stands in";
  EXPECT_TRUE(math::vecEqual(aim, Vec3(0, 0, 3)));
  // With no collider on the object or below it there is nothing to aim at, and the call reports
  // false.
  EXPECT_FALSE(physics->aimPoint(*w->createObject("Empty"), aim));
}

}  // namespace
}  // namespace zirna::test

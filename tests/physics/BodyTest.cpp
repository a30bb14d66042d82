// Bodies: falling and resting, forces, constraints, transforms moved by code,
// kinematic bodies, bodies added and removed at run time, gravity settings.
#include "physics/PhysicsFixture.h"

namespace zirna::test {
namespace {

using Body = PhysicsFixture;

// The box goes through three stages, falling, landed, then asleep. Its half height is 0.5, so a
// centre at y = 0.5 means its underside is level with the floor's top at 0, and from y = 3 it has
// 2.5 units to fall.
TEST_F(Body, DroppedBoxLandsAndRestsOnTheFloor) {
  floor();
  GameObject* crate = box("Crate", Vec3(0, 3, 0), Vec3(1), true);
  auto* rb = crate->getComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  EXPECT_TRUE(rb->useGravity());
  EXPECT_FLOAT_EQ(rb->angularDrag(), 0.05f);
  // Free fall covers about 0.44 units in 0.3 s (half of 9.81 times 0.09), enough to pass the 0.3
  // checked below and far too little to reach the floor.
  w.seconds(0.3);
  EXPECT_LT(crate->transform().position().y, 3.0f - 0.3f);  // falling
  w.seconds(3);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
  // The absolute value is needed because a quaternion and its negation are the same rotation. A w
  // of 0.9999 allows a tilt of about 1.6 degrees.
  EXPECT_GT(std::fabs(crate->transform().rotation().w), 0.9999f) << "landed flat, stays flat";
  w.seconds(3);
  EXPECT_TRUE(rb->isSleeping()) << "a resting body goes to sleep";
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
}

TEST_F(Body, FreeFallFollowsGravityStepByStep) {
  GameObject* ball = w->createObject("Ball");
  ball->addComponent<SphereCollider>();
  auto* rb = ball->addComponent<Rigidbody>();
  w.seconds(1.0);  // 50 fixed steps
  // 50 steps of 0.02 s add up to exactly one second of gravity, with no drag by default. The
  // position sum below comes to about -5.003, while the textbook half g t squared gives -4.905, so
  // its tolerance of 1e-3 also pins down the order of integration.
  EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
  // The step integrates velocity first: y = -g dt^2 (1 + 2 + ... + 50).
  EXPECT_NEAR(ball->transform().position().y, -9.81f * 0.02f * 0.02f * 1275.0f, 1e-3f);
}

// A mass of 2 keeps the four modes apart: the same push of 10 gives 0.1, 0.2, 5 and 10. With a
// mass of 1, Force would match Acceleration and Impulse would match VelocityChange.
TEST_F(Body, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float mass;
    float expected;  // dv along x after one step
  } cases[] = {
      {ForceMode::Force, 2.0f, 10.0f / 2.0f * 0.02f},
      {ForceMode::Acceleration, 2.0f, 10.0f * 0.02f},
      {ForceMode::Impulse, 2.0f, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 2.0f, 10.0f},
  };
  for (const Case& c : cases) {
    GameObject* o = w->createObject("B");
    o->addComponent<SphereCollider>();
    auto* rb = o->addComponent<Rigidbody>();
    rb->setMass(c.mass);
    rb->setUseGravity(false);
    rb->addForce(Vec3(10, 0, 0), c.mode);
    // A force acts in one step only, and without gravity or drag the velocity then holds, so a
    // further step in these frames would not change the reading.
    w.frames(2);  // one fixed step in 1/30 s
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    // Destroyed objects leave at the end of a frame, so one frame runs before the next case puts
    // its sphere at the same spot. Without it the two would overlap and push each other.
    w->destroy(o);
    w.frames(1);
  }
}

TEST_F(Body, ForceActsForOneStepOnly) {
  GameObject* o = w->createObject("B");
  o->addComponent<SphereCollider>();
  auto* rb = o->addComponent<Rigidbody>();
  rb->setUseGravity(false);
  // With the default mode and a mass of 1, 50 times 0.02 s gives 1 unit/s. A force that stayed on
  // for the whole second would give 50.
  rb->addForce(Vec3(0, 0, 50));
  w.seconds(1);
  EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
}

TEST_F(Body, ConstraintsHold) {
  floor();
  GameObject* a = box("Frozen", Vec3(0, 2, 0), Vec3(1), true);
  auto* rb = a->getComponent<Rigidbody>();
  rb->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  // The push has a part along the free axis and a part along the frozen one: x must travel 3 units
  // in the second, while the 5 along y must have no effect. The box's underside is 1.5 above the
  // floor, so no friction slows it.
  rb->addForce(Vec3(3, 5, 0), ForceMode::VelocityChange);
  rb->setAngularVelocity(Vec3(0, 0, 90));
  w.seconds(1);
  EXPECT_NEAR(a->transform().position().y, 2.0f, 1e-4f) << "frozen height under gravity";
  EXPECT_NEAR(a->transform().position().x, 3.0f, 0.05f) << "free along x";
  EXPECT_GT(std::fabs(a->transform().rotation().w), 0.999999f) << "rotation frozen";

  // A tall box knocked over tumbles unless its rotation is frozen.
  GameObject* tall = box("Tall", Vec3(5, 1.0f, 6), Vec3(0.4f, 2, 0.4f), true);
  GameObject* still = box("Still", Vec3(-5, 1.0f, 6), Vec3(0.4f, 2, 0.4f), true);
  still->getComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
  for (GameObject* o : {tall, still}) o->getComponent<Rigidbody>()->setAngularVelocity(Vec3(0, 0, 200));
  w.seconds(2);
  // Upright, the 2 unit high box has its centre at 1.0; lying on its side, at 0.2. Anything below
  // 0.5 therefore means it went over.
  EXPECT_LT(tall->transform().position().y, 0.5f) << "fell over";
  EXPECT_NEAR(still->transform().position().y, 1.0f, 0.03f) << "stands";

  // Removing all constraints lets the frozen box fall.
  rb->setVelocity(Vec3(0));
  // The sideways speed was cleared first, so the box drops without being thrown. The fall of 1.5
  // units takes about 0.55 s, which leaves the rest of the 2 s for settling.
  rb->setConstraints(RigidbodyConstraints::None);
  w.seconds(2);
  EXPECT_NEAR(a->transform().position().y, 0.5f, 0.05f);
}

TEST_F(Body, TransformMovedByCodeTeleportsTheBodyAndKeepsItsVelocity) {
  GameObject* o = w->createObject("B");
  o->addComponent<SphereCollider>();
  auto* rb = o->addComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setVelocity(Vec3(1, 0, 0));
  w.seconds(1);
  EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-3f);
  // The jump must not be turned into speed. The body goes on from x = 10 at its old 1 unit/s and
  // reaches 11, and y stays at 5 because nothing was gained along the way.
  o->transform().setPosition(Vec3(10, 5, 0));
  w.seconds(1);
  EXPECT_NEAR(o->transform().position().x, 11.0f, 1e-3f);
  EXPECT_NEAR(o->transform().position().y, 5.0f, 1e-4f);
  // A parent moved by code carries its body child along.
  GameObject* parent = w->createObject("Parent");
  o->setParent(parent);
  parent->transform().setPosition(Vec3(0, 0, 100));
  // Only z is checked after this frame, since the body still drifts along x at its own velocity.
  w.frames(1);
  EXPECT_NEAR(o->transform().position().z, 100.0f, 1e-3f);
}

TEST_F(Body, ObjectsWithoutBodyFollowTheirTransform) {
  floor();
  GameObject* ball = w->createObject("Ball");
  ball->transform().setPosition(Vec3(0, 0.5f, 0));
  ball->addComponent<SphereCollider>();
  ball->addComponent<Rigidbody>();
  w.seconds(3);
  // This has to stop the test when it fails: a ball still awake would fall anyway, and the rest
  // would say nothing about waking.
  ASSERT_TRUE(ball->getComponent<Rigidbody>()->isSleeping());
  // Moving the floor away from under a sleeping body wakes it and it falls.
  w->findObject("Floor")->transform().setPosition(Vec3(100, -0.5f, 0));
  w.seconds(1);
  EXPECT_LT(ball->transform().position().y, -1.0f);
}

TEST_F(Body, KinematicBodyFollowsItsTransformAndPushesBodies) {
  floor();
  GameObject* pusher = box("Pusher", Vec3(-3, 0.5f, 0), Vec3(1), true);
  auto* krb = pusher->getComponent<Rigidbody>();
  krb->setIsKinematic(true);
  GameObject* crate = box("Crate", Vec3(0, 0.5f, 0), Vec3(1), true);
  w.seconds(0.5);
  EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-5f) << "no gravity for a kinematic body";
  // 120 frames of 2/60 move the pusher 4 units, from x = -3 to 1. The gap between the two faces is
  // 2 units, so it meets the crate about halfway through.
  for (int i = 0; i < 120; ++i) {  // 2 units/s for 2 s
    pusher->transform().translate(Vec3(2.0f / 60.0f, 0, 0), true);
    w.frames(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-3f);
  // The pusher's front face ends at 1.5 and the crate's half width is 0.5, so an unpenetrated
  // crate has its centre at 2.0 or beyond. The 1.9 leaves a little room for overlap.
  EXPECT_GT(crate->transform().position().x, 1.9f) << "pushed ahead";
}

TEST_F(Body, RemovingABodyMakesItsCollidersStaticOrPartOfTheBodyAbove) {
  // The player carries an item: the item loses its body and, under the
  // player's hand, moves with the player's body; dropped, it gets a body
  // with the defaults again.
  floor();
  GameObject* player = w->createObject("Player");
  player->transform().setPosition(Vec3(0, 1, 0));
  player->addComponent<CapsuleCollider>();
  auto* prb = player->addComponent<Rigidbody>();
  // Frozen rotation keeps the player upright with the item off centre in front, so the item's
  // height above the player stays the hand's 0.5.
  prb->setConstraints(RigidbodyConstraints::FreezeRotation);
  GameObject* hand = w->createObject("Hand", player);
  hand->transform().setLocalPosition(Vec3(0, 0.5f, 0.8f));

  GameObject* item = box("Item", Vec3(3, 0.25f, 0), Vec3(0.5f), true);
  w.seconds(1);
  Rigidbody* irb = item->getComponent<Rigidbody>();
  w->destroy(irb);
  item->setParent(hand, false);
  item->transform().setLocalPosition(Vec3(0));
  // The removal of the body is complete only after a frame, so the checks on the item's owner wait
  // for it.
  w.frames(1);
  auto* coll = item->getComponent<BoxCollider>();
  EXPECT_EQ(item->getComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(coll->attachedRigidbody(), prb) << "the item now rides on the player's body";
  w.seconds(1);
  EXPECT_NEAR(item->transform().position().y, player->transform().position().y + 0.5f, 1e-3f);
  Vec3 before = item->transform().position();
  player->transform().translate(Vec3(2, 0, 0), true);
  w.seconds(0.5);
  EXPECT_NEAR(item->transform().position().x, before.x + 2.0f, 1e-2f);

  // Drop: out of the hand, a new body with the defaults, pushed down.
  item->setParent(nullptr, true);
  auto* nrb = item->addComponent<Rigidbody>();
  // Checked before any frame runs: adding a body takes over the collider at once, unlike removing
  // one.
  EXPECT_EQ(coll->attachedRigidbody(), nrb);
  EXPECT_FLOAT_EQ(nrb->mass(), 1.0f);
  EXPECT_TRUE(nrb->useGravity());
  EXPECT_EQ(nrb->constraints(), RigidbodyConstraints::None);
  // At a mass of 1 this adds 2.4 units/s downward in one step. Gravity adds only about 0.2 per
  // step, so a speed beyond 2 after two frames proves that the force reached the new body.
  nrb->addForce(Vec3(0, -120, 0));
  w.frames(2);
  EXPECT_LT(nrb->velocity().y, -2.0f);
  w.seconds(2);
  EXPECT_NEAR(item->transform().position().y, 0.25f, 0.03f) << "lies on the floor";

  // Removing the body of a lying item leaves a static collider in place.
  w->destroy(nrb);
  w.frames(1);
  EXPECT_EQ(coll->attachedRigidbody(), nullptr);
  RaycastHit h;
  // The ray starts 5 above the item and comes straight down. Hitting this very collider shows that
  // it outlived its body and still stands where the item lay.
  ASSERT_TRUE(physics->raycast(item->transform().position() + Vec3(0, 5, 0), Vec3(0, -1, 0), 10, h));
  EXPECT_EQ(h.collider, coll);
}

TEST_F(Body, KinematicSwitchedAtRunTime) {
  GameObject* o = box("Lift", Vec3(0, 5, 0), Vec3(1), true);
  auto* rb = o->getComponent<Rigidbody>();
  w.seconds(0.5);
  float y = o->transform().position().y;
  // The switch comes in mid-fall, at nearly 5 units/s, so a body that kept moving would leave the
  // stored height at once.
  rb->setIsKinematic(true);
  w.seconds(0.5);
  EXPECT_FLOAT_EQ(o->transform().position().y, y) << "held where it was";
  rb->setIsKinematic(false);
  // Read before the next step, as gravity would already have changed the velocity by then. The
  // speed from before the switch must not come back.
  EXPECT_TRUE(math::vecEqual(rb->velocity(), Vec3(0))) << "starts again from rest";
  w.seconds(0.5);
  EXPECT_LT(o->transform().position().y, y - 0.5f);
}

TEST(BodyTeardown, WorldGoesAwayInAnyOrder) {
  // The item is created first, so it is freed first, while it still rides
  // on the player's body; the player's parent goes before the player.
  TestWorld w(registerForTests);
  w->addSystem(std::make_unique<PhysicsWorld>(*w));
  GameObject* item = w->createObject("Item");
  item->addComponent<BoxCollider>();
  GameObject* root = w->createObject("Root");
  GameObject* player = w->createObject("Player", root);
  player->addComponent<CapsuleCollider>();
  player->addComponent<Rigidbody>();
  item->setParent(player);
  w.frames(3);
  // This confirms the attachment that makes the teardown worth testing. The real test follows when
  // the local world goes out of scope: it passes if freeing everything in that order does not
  // crash.
  EXPECT_EQ(item->getComponent<Collider>()->attachedRigidbody(), player->getComponent<Rigidbody>());
}

TEST_F(Body, GravityFromSceneSettings) {
  GameObject* o = w->createObject("B");
  o->addComponent<SphereCollider>();
  auto* rb = o->addComponent<Rigidbody>();
  // The body already exists when the setting arrives, so new gravity must reach bodies made
  // earlier. After one second its velocity equals the gravity vector itself.
  physics->sceneLoaded(Json::parse(R"({"physics": {"gravity": [0, -1, 2]}})"));
  EXPECT_TRUE(math::vecEqual(physics->gravity(), Vec3(0, -1, 2)));
  w.seconds(1);
  EXPECT_NEAR(rb->velocity().y, -1.0f, 1e-3f);
  EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-3f);
  rb->setUseGravity(false);
  rb->setVelocity(Vec3(0));
  w.seconds(1);
  EXPECT_TRUE(math::vecEqual(rb->velocity(), Vec3(0)));

  // A scene without the setting goes back to the default; bad ones say so.
  physics->sceneLoaded(Json::object());
  EXPECT_TRUE(math::vecEqual(physics->gravity(), Vec3(0, -9.81f, 0)));
  EXPECT_TRUE(w.errors.empty());
  // One bad element rejects the whole list. Gravity is already the default here, so the check
  // shows that neither of the valid zeros slips in.
  physics->sceneLoaded(Json::parse(R"({"physics": {"gravity": [0, "down", 0]}})"));
  EXPECT_TRUE(math::vecEqual(physics->gravity(), Vec3(0, -9.81f, 0)));
  ASSERT_EQ(w.errors.size(), 1u);
  // The reported path starts with /settings although the JSON passed in starts at physics, so the
  // message points to the place within the whole scene.
  EXPECT_NE(w.errors[0].find("/settings/physics/gravity"), std::string::npos) << w.errors[0];
}

TEST(BodyDeterminism, SameSceneSameMotion) {
  // A pile of boxes and balls tumbling onto each other, run in two worlds.
  auto run = [] {
    TestWorld w(registerForTests);
    w->addSystem(std::make_unique<PhysicsWorld>(*w));
    GameObject* fl = w->createObject("Floor");
    fl->transform().setPosition(Vec3(0, -0.5f, 0));
    fl->addComponent<BoxCollider>()->setSize(Vec3(20, 1, 20));
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 24; ++i) {
      GameObject* o = w->createObject("B");
      // Bodies are stacked 0.7 apart in height with small shifts in x and z, and the turns below
      // make boxes land on edges and corners. Many contacts at once make the result sensitive to
      // any difference in solving order.
      o->transform().setPosition(Vec3((i % 3) * 0.6f, 1.0f + i * 0.7f, (i % 2) * 0.3f));
      o->transform().setEulerAngles(Vec3(i * 7.0f, i * 13.0f, 0));
      if (i % 2) o->addComponent<SphereCollider>()->setRadius(0.3f);
      else o->addComponent<BoxCollider>()->setSize(Vec3(0.6f));
      o->addComponent<Rigidbody>();
      bodies.push_back(o);
    }
    w.seconds(3);
    std::vector<float> out;
    for (GameObject* o : bodies) {
      Vec3 p = o->transform().position();
      Quat q = o->transform().rotation();
      // Seven floats per body, 168 in all. A failing index leads back to its source: value 24 is
      // body 3 (24 / 7), entry 3, its q.w.
      out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
  };
  std::vector<float> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  // The comparison is exact on purpose, as a tolerance would hide small differences that grow with
  // time.
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "value " << i;
}

TEST_F(Body, BadValuesAreReportedAndKept) {
  GameObject* o = w->createObject("Crate");
  auto* rb = o->addComponent<Rigidbody>();
  rb->setMass(-2);
  rb->setDrag(NAN);
  rb->addForce(Vec3(INFINITY, 0, 0));
  auto* cap = o->addComponent<CapsuleCollider>();
  cap->setHeight(-1);
  cap->setDirection(5);
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  EXPECT_FLOAT_EQ(rb->drag(), 0.0f);
  EXPECT_FLOAT_EQ(cap->height(), 2.0f);
  EXPECT_EQ(cap->direction(), 1);
  // One report for each of the five bad calls above, in call order, which is why the mass message
  // is the first.
  ASSERT_EQ(w.errors.size(), 5u);
  EXPECT_EQ(w.errors[0], "Rigidbody.mass on \"Crate\" must be above 0 (got -2); keeping 1");
  for (const std::string& e : w.errors) EXPECT_NE(e.find("\"Crate\""), std::string::npos) << e;
  w.seconds(0.5);  // and the simulation goes on
  // This also catches a NaN position left by the infinite force, since any comparison with NaN is
  // false.
  EXPECT_LT(o->transform().position().y, 0.0f);
}

// Parsing takes a number, a name or a list of names. Rows that must fail include a number outside
// the accepted ones, an unknown name, a number inside a list and a boolean; their expected value
// is just a filler.
TEST_F(Body, ConstraintsFieldReadsNumbersNamesAndLists) {
  struct Case {
    const char* json;
    bool ok;
    RigidbodyConstraints expected;
  } cases[] = {
      {"0", true, RigidbodyConstraints::None},
      {"112", true, RigidbodyConstraints::FreezeRotation},
      {"\"FreezeAll\"", true, RigidbodyConstraints::FreezeAll},
      {"[\"FreezePositionY\", \"FreezeRotationX\"]", true,
       RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX},
      {"[]", true, RigidbodyConstraints::None},
      {"1", false, {}},
      {"\"Frozen\"", false, {}},
      {"[3]", false, {}},
      {"true", false, {}},
  };
  for (const Case& c : cases) {
    RigidbodyConstraints v{};
    std::string err;
    bool ok = constraints::parse(Json::parse(c.json), v, err);
    EXPECT_EQ(ok, c.ok) << c.json;
    if (ok) {
      EXPECT_EQ(v, c.expected) << c.json;
      RigidbodyConstraints back{};
      // What toJson writes must be readable by parse and give the same flags, whichever of the
      // accepted forms the value came from.
      ASSERT_TRUE(constraints::parse(constraints::toJson(v), back, err));
      EXPECT_EQ(back, v) << "dump reads back: " << c.json;
    } else {
      // The error string is new for each case, so text found here comes from this parse.
      EXPECT_FALSE(err.empty());
    }
  }
}

}  // namespace
}  // namespace zirna::test

// Contact and trigger calls: who pairs with whom, one enter and one exit per
// pair, exits on disable and destroy, calls to the body's object, handlers
// that change the scene, and ignored pairs.
#include "physics/PhysicsFixture.h"

namespace zirna::test {
namespace {

using Contacts = PhysicsFixture;

using Calls = std::vector<std::string>;

TEST_F(Contacts, BodyLandingOnStaticFloorEntersOnceAndExitsOnce) {
  GameObject* fl = floor();
  GameObject* crate = box("Crate", Vec3(0, 2, 0), Vec3(1), true);
  Recorder* fr = record(fl);
  Recorder* cr = record(crate);
  w.seconds(4);  // lands, settles, sleeps
  EXPECT_EQ(cr->calls, Calls{"enter Floor"});
  EXPECT_EQ(fr->calls, Calls{"enter Crate"});

  // What the crate heard: the floor, pushing up at the floor's top, and
  // the floor coming at it from below as fast as the crate fell.
  EXPECT_EQ(cr->last.collider, fl->getComponent<Collider>());
  EXPECT_EQ(cr->last.gameObject, fl);
  EXPECT_EQ(cr->last.rigidbody, nullptr);
  EXPECT_EQ(cr->last.thisCollider, crate->getComponent<Collider>());
  EXPECT_NEAR(cr->last.normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(cr->last.point.y, 0.0f, 0.05f);
  EXPECT_GT(cr->last.relativeVelocity.y, 5.0f);  // fell about 1.5 units
  EXPECT_NEAR(fr->last.normal.y, -1.0f, 1e-3f);
  EXPECT_LT(fr->last.relativeVelocity.y, -5.0f);
  EXPECT_EQ(fr->last.rigidbody, crate->getComponent<Rigidbody>());

  crate->transform().setPosition(Vec3(0, 5, 0));  // picked up by code
  w.frames(3);
  EXPECT_EQ(cr->calls, (Calls{"enter Floor", "exit Floor"}));
  EXPECT_EQ(fr->calls, (Calls{"enter Crate", "exit Crate"}));
}

// Each kind of collider against each other kind, overlapping from the start.
TEST_F(Contacts, PairingRules) {
  enum Kind { Static, StaticTrigger, Moving, MovingTrigger, Kinematic, KinematicTrigger };
  struct Case {
    Kind a, b;
    const char* expected;  // A's first call, or "" for none
  } cases[] = {
      {Static, Static, ""},
      {Static, StaticTrigger, ""},
      {StaticTrigger, StaticTrigger, ""},
      {Static, Kinematic, ""},
      {Kinematic, Kinematic, ""},
      {Static, Moving, "enter B"},
      {Kinematic, Moving, "enter B"},
      {Moving, Moving, "enter B"},
      {StaticTrigger, Moving, "trigger-enter B"},
      {StaticTrigger, Kinematic, "trigger-enter B"},
      {Static, MovingTrigger, "trigger-enter B"},
      {Static, KinematicTrigger, "trigger-enter B"},
      {Kinematic, KinematicTrigger, "trigger-enter B"},
      {Moving, MovingTrigger, "trigger-enter B"},
  };
  std::vector<std::pair<Recorder*, Recorder*>> recorders;
  float x = 0;
  auto make = [&](const char* name, Kind k, const Vec3& at) {
    GameObject* o = box(name, at, Vec3(1), k == Moving || k == MovingTrigger || k == Kinematic || k == KinematicTrigger);
    o->getComponent<Collider>()->setIsTrigger(k == StaticTrigger || k == MovingTrigger || k == KinematicTrigger);
    if (auto* rb = o->getComponent<Rigidbody>()) {
      rb->setUseGravity(false);
      rb->setIsKinematic(k == Kinematic || k == KinematicTrigger);
    }
    return record(o);
  };
  for (const Case& c : cases) {
    recorders.emplace_back(make("A", c.a, Vec3(x, 0, 0)), make("B", c.b, Vec3(x + 0.5f, 0, 0)));
    x += 10;
  }
  w.frames(3);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    auto [ra, rb] = recorders[i];
    if (*c.expected == 0) {
      EXPECT_TRUE(ra->calls.empty() && rb->calls.empty()) << "case " << i << ": " << (ra->calls.empty() ? "" : ra->calls[0]);
    } else {
      ASSERT_FALSE(ra->calls.empty()) << "case " << i;
      EXPECT_EQ(ra->calls[0], c.expected) << "case " << i;
      ASSERT_FALSE(rb->calls.empty()) << "case " << i;
      EXPECT_EQ(rb->calls[0], std::string(c.expected).replace(std::string(c.expected).size() - 1, 1, "A")) << "case " << i;
    }
  }
}

TEST_F(Contacts, BallFallingThroughATriggerEntersAndLeavesOnce) {
  GameObject* zone = box("Zone", Vec3(0, 0, 0), Vec3(2, 1, 2));
  zone->getComponent<Collider>()->setIsTrigger(true);
  GameObject* ball = w->createObject("Ball");
  ball->transform().setPosition(Vec3(0, 3, 0));
  ball->addComponent<SphereCollider>()->setRadius(0.25f);
  ball->addComponent<Rigidbody>();
  Recorder* zr = record(zone);
  Recorder* br = record(ball);
  w.seconds(0.5);
  EXPECT_TRUE(zr->calls.empty());
  w.seconds(1.5);
  EXPECT_LT(ball->transform().position().y, -2.0f) << "a trigger stops nothing";
  EXPECT_EQ(zr->calls, (Calls{"trigger-enter Ball", "trigger-exit Ball"}));
  EXPECT_EQ(br->calls, (Calls{"trigger-enter Zone", "trigger-exit Zone"}));
}

// A crate asleep on a high shelf inside a volume falls out of its bottom when
// the shelf goes: it leaves the volume as it clears it, not once it has
// landed or when something else moves, and while it slept inside it stayed
// inside. (Its contact point, taken near the volume's top, grows deeper as
// it falls away along its normal.)
TEST_F(Contacts, CrateFallingOutOfAVolumeLeavesAsItClearsIt) {
  enum Shape { Sphere, Capsule, Box };
  for (Shape shape : {Sphere, Capsule, Box}) {
    SCOPED_TRACE(shape == Sphere ? "sphere" : shape == Capsule ? "capsule" : "box");
    TestWorld tw(registerForTests);
    tw->addSystem(std::make_unique<PhysicsWorld>(*tw));
    auto place = [&](const char* name, const Vec3& at, const Vec3& size) {
      GameObject* o = tw->createObject(name);
      o->transform().setPosition(at);
      o->addComponent<BoxCollider>()->setSize(size);
      return o;
    };
    place("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    GameObject* zone = place("Zone", Vec3(0, 2, 0), Vec3(2, 2, 2));  // from 1 to 3 high
    zone->getComponent<Collider>()->setIsTrigger(true);
    GameObject* shelf = place("Shelf", Vec3(0, 2.15f, 0), Vec3(1, 0.1f, 1));  // near the top
    GameObject* crate = tw->createObject("Crate");
    crate->transform().setPosition(Vec3(0, 2.6f, 0));
    if (shape == Sphere) crate->addComponent<SphereCollider>()->setRadius(0.3f);
    if (shape == Capsule) {
      auto* c = crate->addComponent<CapsuleCollider>();
      c->setRadius(0.25f);
      c->setHeight(0.7f);
    }
    if (shape == Box) crate->addComponent<BoxCollider>()->setSize(Vec3(0.6f));
    auto* body = crate->addComponent<Rigidbody>();
    Recorder* zr = zone->addComponent<Recorder>();
    tw.seconds(3);
    ASSERT_TRUE(body->isSleeping());
    EXPECT_EQ(zr->calls, Calls{"trigger-enter Crate"});

    tw->destroy(shelf);
    int clearFrames = 0;
    while (clearFrames < 120 && crate->getComponent<Collider>()->bounds().max.y > 0.9f) {
      tw.frames(1);
      ++clearFrames;
    }
    ASSERT_LT(clearFrames, 120) << "the crate fell";
    EXPECT_EQ(zr->calls, (Calls{"trigger-enter Crate", "trigger-exit Crate"})) << "a tenth below the volume";
    tw.seconds(3);  // lands and sleeps outside
    EXPECT_EQ(zr->calls, (Calls{"trigger-enter Crate", "trigger-exit Crate"}));
  }
}

TEST_F(Contacts, DisablingDestroyingOrDeactivatingEndsPairs) {
  GameObject* fl = floor();
  GameObject* crate = box("Crate", Vec3(0, 0.5f, 0), Vec3(1), true);
  GameObject* zone = box("Zone", Vec3(0, 0.5f, 0), Vec3(3));
  zone->getComponent<Collider>()->setIsTrigger(true);
  Recorder* fr = record(fl);
  Recorder* cr = record(crate);
  Recorder* zr = record(zone);
  w.frames(3);
  ASSERT_EQ(cr->calls, (Calls{"enter Floor", "trigger-enter Zone"}));

  // Disabling the crate's collider ends both pairs at once, on both sides.
  auto* coll = crate->getComponent<Collider>();
  coll->setEnabled(false);
  EXPECT_EQ(cr->calls, (Calls{"enter Floor", "trigger-enter Zone", "exit Floor", "trigger-exit Zone"}));
  EXPECT_EQ(fr->calls, (Calls{"enter Crate", "exit Crate"}));
  EXPECT_EQ(zr->calls, (Calls{"trigger-enter Crate", "trigger-exit Crate"}));
  coll->setEnabled(true);
  w.frames(2);
  EXPECT_EQ(fr->calls, (Calls{"enter Crate", "exit Crate", "enter Crate"}));

  // Deactivating the crate: the others hear it leave, the crate hears nothing.
  cr->calls.clear();
  crate->setActive(false);
  EXPECT_EQ(fr->calls.back(), "exit Crate");
  EXPECT_EQ(zr->calls.back(), "trigger-exit Crate");
  EXPECT_TRUE(cr->calls.empty());
  crate->setActive(true);
  w.frames(2);
  EXPECT_EQ(fr->calls.back(), "enter Crate");

  // Destroying the floor: the crate hears it leave at the end of the frame.
  cr->calls.clear();
  w->destroy(fl);
  EXPECT_TRUE(cr->calls.empty());
  w.frames(1);
  EXPECT_EQ(cr->calls, Calls{"exit Floor"});
  w.seconds(1);
  EXPECT_LT(crate->transform().position().y, -1.0f) << "woken and falling";
  EXPECT_EQ(cr->calls, (Calls{"exit Floor", "trigger-exit Zone"}));
}

TEST_F(Contacts, CallsReachTheBodysObjectWhenTheBodySitsOnAnAncestor) {
  floor();
  GameObject* cart = w->createObject("Cart");
  cart->transform().setPosition(Vec3(0, 1, 0));
  cart->addComponent<Rigidbody>();
  GameObject* wheelL = w->createObject("WheelL", cart);
  wheelL->transform().setLocalPosition(Vec3(-1, 0, 0));
  wheelL->addComponent<SphereCollider>();
  GameObject* wheelR = w->createObject("WheelR", cart);
  wheelR->transform().setLocalPosition(Vec3(1, 0, 0));
  wheelR->addComponent<SphereCollider>();
  Recorder* cartRec = record(cart);
  Recorder* lRec = record(wheelL);
  Recorder* rRec = record(wheelR);
  // Two pads, one under each wheel, so each pair names its own wheel.
  GameObject* padL = box("PadL", Vec3(-1, 0.1f, 0), Vec3(1, 0.2f, 1));
  GameObject* padR = box("PadR", Vec3(1, 0.1f, 0), Vec3(1, 0.2f, 1));
  Recorder* plRec = record(padL);
  Recorder* prRec = record(padR);
  w.seconds(2);
  EXPECT_EQ(lRec->calls, Calls{"enter PadL"});
  EXPECT_EQ(rRec->calls, Calls{"enter PadR"});
  EXPECT_EQ(plRec->calls, Calls{"enter WheelL"});
  EXPECT_EQ(prRec->calls, Calls{"enter WheelR"});
  Calls cartCalls = cartRec->calls;
  std::sort(cartCalls.begin(), cartCalls.end());
  EXPECT_EQ(cartCalls, (Calls{"enter PadL", "enter PadR"}));
  EXPECT_EQ(plRec->last.rigidbody, cart->getComponent<Rigidbody>());
  EXPECT_NEAR(cart->transform().position().y, 0.7f, 0.03f) << "rests on both wheels";
}

TEST_F(Contacts, HandlersMayDisableAndDestroyWhileCallsRun) {
  floor();
  GameObject* a = box("A", Vec3(-2, 1, 0), Vec3(1), true);
  GameObject* b = box("B", Vec3(2, 1, 0), Vec3(1), true);
  Recorder* ar = record(a);
  Recorder* br = record(b);
  // A switches its own collider off when it lands: its exit follows the enter.
  ar->onCall = [&](const std::string& what, Collider&) {
    if (what == "enter") a->getComponent<Collider>()->setEnabled(false);
  };
  // B destroys the floor it lands on.
  br->onCall = [&](const std::string& what, Collider& other) {
    if (what == "enter") w->destroy(&other.gameObject());
  };
  w.seconds(1);
  EXPECT_EQ(ar->calls, (Calls{"enter Floor", "exit Floor"}));
  EXPECT_EQ(br->calls, (Calls{"enter Floor", "exit Floor"}));
  EXPECT_EQ(w->findObject("Floor"), nullptr);
  EXPECT_TRUE(w.errors.empty()) << w.errors[0];
}

TEST_F(Contacts, HandlerErrorsAreLoggedAndTheStepGoesOn) {
  floor();
  GameObject* a = box("A", Vec3(0, 1, 0), Vec3(1), true);
  Recorder* ar = record(a);
  ar->onCall = [](const std::string&, Collider&) { throw std::runtime_error("boom"); };
  w.seconds(1);
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.errors[0], "error in Recorder.onContactEnter on \"A\": boom");
  EXPECT_NEAR(a->transform().position().y, 0.5f, 0.03f);
}

TEST_F(Contacts, IgnoredPairPassesThroughAndCanBeRestored) {
  GameObject* shelf = box("Shelf", Vec3(0, 0, 0), Vec3(2, 0.2f, 2));
  GameObject* ball = w->createObject("Ball");
  ball->transform().setPosition(Vec3(0, 2, 0));
  ball->addComponent<SphereCollider>()->setRadius(0.25f);
  ball->addComponent<Rigidbody>();
  Recorder* br = record(ball);
  auto* ballColl = ball->getComponent<Collider>();
  auto* shelfColl = shelf->getComponent<Collider>();
  physics->ignoreCollision(*ballColl, *shelfColl);
  EXPECT_TRUE(physics->collisionIgnored(*shelfColl, *ballColl));
  w.seconds(1.5);
  EXPECT_LT(ball->transform().position().y, -1.0f) << "fell through";
  EXPECT_TRUE(br->calls.empty());

  physics->ignoreCollision(*ballColl, *shelfColl, false);
  ball->transform().setPosition(Vec3(0, 2, 0));
  ball->getComponent<Rigidbody>()->setVelocity(Vec3(0));
  w.seconds(1.5);
  EXPECT_NEAR(ball->transform().position().y, 0.35f, 0.03f) << "lands on the shelf";
  EXPECT_EQ(br->calls, Calls{"enter Shelf"});

  // Ignoring a touching pair ends it.
  physics->ignoreCollision(*shelfColl, *ballColl);
  w.frames(2);
  EXPECT_EQ(br->calls, (Calls{"enter Shelf", "exit Shelf"}));
}

}  // namespace
}  // namespace zirna::test

// Props that fall and come back, placed doors that stand up, and objects
// that remove themselves, on the props room.
#include <gtest/gtest.h>

#include "interaction/CollisionRigidbody.h"
#include "interaction/Destroy.h"
#include "interaction/Fallable.h"
#include "interaction/StraightenUpDoor.h"
#include "platform/physics/Contact.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "props/PropsRig.h"

using namespace zirna;
using test::PropsRig;

namespace {

// Follows props that change state on contact and then change again on a timer: a fall and its
// reset, a door that loses its body, an object that deletes itself. The tests step frames until a
// flag, a pending call or a missing component shows the event, note the game time, and measure the
// next event from there. Since events are only seen at frame boundaries, the time checks allow a
// frame or so of slack. Fallable and CollisionRigidbody are also tested together on the lamp,
// where the reset of the one must restore the hanging state of the other.
constexpr double kFrame = PropsRig::kFrame;

// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped;
// values near 1 mean equal.
bool sameRotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f; }

TEST(Fallable, SoundsOnTheFirstFloorContactAndIsBackExactlyTenSecondsLater) {
  PropsRig rig;
  rig.frames(1);
  GameObject* vase = rig.obj("Vase");
  Fallable* f = vase->getComponent<Fallable>();
  const Vec3 home = vase->transform().localPosition();
  const Quat homeRot = vase->transform().localRotation();
  EXPECT_EQ(f->defaultPos, home);
  EXPECT_TRUE(sameRotation(f->defaultRot, homeRot));
  EXPECT_EQ(f->r.get(), vase->getComponent<Rigidbody>());

  rig.framesUntil([&] { return !f->canPlay; }, 120);
  ASSERT_FALSE(f->canPlay) << "never reached the floor";
  ASSERT_EQ(rig.sounds("play", "Vase"), std::vector<std::string>{"land"});
  // The time of the landing sound is the zero point for the ten seconds measured below.
  const double landed = rig.soundTimes("play", "Vase")[0];

  // Kicked up and away: it lands again within the 10 s, silently.
  vase->transform().setPosition(Vec3(-13.0f, 2.0f, -12.0f));
  vase->transform().setRotation(math::fromEuler(Vec3(30.0f, 0.0f, 70.0f)));
  vase->getComponent<Rigidbody>()->setVelocity(Vec3(1.0f, 2.0f, 0.0f));
  // Four seconds at sixty frames a second: long enough to come down again, and well short of the
  // reset.
  rig.frames(240);
  EXPECT_EQ(rig.sounds("play", "Vase").size(), 1u) << "a second landing within 10 s is silent";
  EXPECT_GT(glm::length(vase->transform().position() - home), 2.0f);

  // Up to ten more seconds on top of the four already run, so the limit lies past the reset even
  // though part of the wait is over.
  rig.framesUntil([&] { return f->canPlay; }, 600);
  ASSERT_TRUE(f->canPlay);
  EXPECT_GE(rig.now() - landed, 10.0 - 1e-6);
  EXPECT_LT(rig.now() - landed, 10.0 + kFrame + 1e-6);
  EXPECT_EQ(vase->transform().localPosition(), home) << "back where it started, exactly";
  EXPECT_TRUE(sameRotation(vase->transform().localRotation(), homeRot));

  // Re-armed: it falls again (its gravity is on) and sounds again.
  rig.framesUntil([&] { return !f->canPlay; }, 120);
  EXPECT_EQ(rig.sounds("play", "Vase").size(), 2u);
}

TEST(CollisionRigidbody, HangsUntilThePlayerTouchesItAndHangsAgainAfterTheReset) {
  PropsRig rig;
  rig.frames(60);
  GameObject* lamp = rig.obj("Lamp");
  auto* hang = lamp->getComponent<CollisionRigidbody>();
  auto* body = lamp->getComponent<Rigidbody>();
  auto* fall = lamp->getComponent<Fallable>();
  const Vec3 home(-20.0f, 1.2f, -10.0f);
  EXPECT_FALSE(body->useGravity());
  EXPECT_FALSE(hang->called);
  EXPECT_TRUE(math::vecEqual(lamp->transform().position(), home)) << "hangs in the air";

  // Contacts with anything but the player change nothing.
  Contact floor;
  // A contact made by hand with only its object filled in, which tests the handler's choice
  // without needing a real collision.
  floor.gameObject = rig.obj("Floor");
  hang->onContactEnter(floor);
  // This one names no object at all, and the handler must cope with that as well.
  Contact bare;
  hang->onContactEnter(bare);
  EXPECT_FALSE(body->useGravity());
  EXPECT_FALSE(hang->called);

  // The player bumps into it, then steps well away.
  rig.placeAt(Vec3(-20.0f, 1.12f, -10.55f), 2);
  EXPECT_TRUE(hang->called);
  EXPECT_TRUE(body->useGravity());
  // The player leaves at once so that the lamp has a clear way down to the floor.
  rig.placeAt(Vec3(-20.0f, 1.12f, -20.0f), 1);
  rig.framesUntil([&] { return !fall->canPlay; }, 180);
  ASSERT_FALSE(fall->canPlay) << "fell to the floor";
  EXPECT_EQ(rig.sounds("play", "Lamp"), std::vector<std::string>{"land"});
  EXPECT_LT(lamp->transform().position().y, 0.5f);

  // The 700 frames are about 11.7 s, which leaves room beyond the ten seconds between landing and
  // reset.
  rig.framesUntil([&] { return fall->canPlay; }, 700);
  ASSERT_TRUE(fall->canPlay);
  EXPECT_FALSE(body->useGravity()) << "reset: hanging again";
  EXPECT_FALSE(hang->called);
  // Hanging for two seconds proves more than the gravity flag alone: speed left over from the fall
  // would carry the lamp away from home even with gravity off.
  rig.frames(120);
  EXPECT_LT(glm::length(lamp->transform().position() - home), 0.01f) << "still hanging 2 s after the reset";

  rig.placeAt(Vec3(-20.0f, 1.12f, -10.55f), 2);
  EXPECT_TRUE(hang->called) << "the next touch drops it again";
  EXPECT_TRUE(body->useGravity());
}

TEST(StraightenUpDoor, StandsUprightWithoutABodyOnItsFirstContact) {
  PropsRig rig;
  GameObject* door = rig.obj("PlacedDoor");
  rig.framesUntil([&] { return door->getComponent<Rigidbody>() == nullptr; }, 180);
  ASSERT_EQ(door->getComponent<Rigidbody>(), nullptr) << "the body goes on the first contact";
  // One more frame before the pose is read, so that the position kept for the later comparison is
  // the settled one.
  rig.frames(1);
  // The first argument is w, so this is the identity rotation, upright in the parent's frame.
  EXPECT_EQ(door->transform().localRotation(), Quat(1, 0, 0, 0));
  const Vec3 where = door->transform().position();
  EXPECT_GT(where.y, 0.3f) << "stood up where it landed, not through the floor";
  rig.frames(60);
  EXPECT_EQ(door->transform().position(), where) << "a fixed obstacle now";
  EXPECT_EQ(door->transform().localRotation(), Quat(1, 0, 0, 0));
}

TEST(StraightenUpDoor, TheDelayedFormKeepsItsBodyTwoSecondsThenFreezesWithItsExactShape) {
  PropsRig rig;
  GameObject* door = rig.obj("PlacedDoorSlow");
  auto* straighten = door->getComponent<StraightenUpDoor>();
  auto* panel = rig.get<MeshCollider>("PlacedDoorSlow/Model/Panel");
  // The panel must start out convex, or finding it not convex at the end would prove nothing.
  ASSERT_TRUE(panel->convex());
  // The pending Execute_ call is the visible sign of the first contact, because in this form the
  // body stays on until the delay is over.
  rig.framesUntil([&] { return straighten->isInvoking(Name("Execute_")); }, 180);
  ASSERT_TRUE(straighten->isInvoking(Name("Execute_"))) << "never touched the floor";
  const double touched = rig.now();

  rig.framesUntil([&] { return door->getComponent<Rigidbody>() == nullptr; }, 300);
  const double gone = rig.now();
  // Both ends are read at frame boundaries, so the two seconds may appear as roughly 1.98 to 2.03.
  EXPECT_GE(gone - touched, 2.0 - kFrame);
  EXPECT_LE(gone - touched, 2.0 + 2 * kFrame);
  EXPECT_FALSE(panel->convex()) << "collides with its exact shape";
  EXPECT_NE(door->transform().localRotation(), Quat(1, 0, 0, 0)) << "frozen as it lies, not stood up";
  rig.frames(1);
  const Vec3 where = door->transform().position();
  rig.frames(60);
  EXPECT_EQ(door->transform().position(), where);
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(StraightenUpDoor, ADelayedDoorWithoutItsExactShapeGetsOneClearLine) {
  PropsRig rig;
  GameObject* door = rig.world->createObject("OddDoor");
  auto* straighten = rig.world->addComponent<StraightenUpDoor>(*door);
  // Selects the delayed form, the one that needs the mesh collider; this bare object has no
  // children to carry it.
  straighten->yield_ = true;
  rig.frames(1);
  // Called directly, since an object without body or collider would never get the contact that
  // normally leads here.
  straighten->Execute_();
  ASSERT_EQ(rig.errors.size(), 1u);
  EXPECT_EQ(rig.errors[0], "StraightenUpDoor: \"OddDoor\" has no mesh collider on the second child of its first child");
}

TEST(Destroy, RemovesItsObjectThreeSecondsAfterItFirstRuns) {
  PropsRig rig;
  EXPECT_EQ(rig.obj("Smoke")->getComponent<Destroy>()->sec, 3.0f);
  rig.frames(1);
  // Taken after the first frame because the countdown starts when the component first runs, not
  // when the scene is loaded.
  const double started = rig.now();
  rig.framesUntil([&] { return rig.world->findObject("Smoke") == nullptr; }, 300);
  EXPECT_EQ(rig.world->findObject("Smoke"), nullptr);
  EXPECT_GE(rig.now() - started, 3.0 - 1e-6);
  EXPECT_LT(rig.now() - started, 3.0 + kFrame + 1e-6);
}

}  // namespace

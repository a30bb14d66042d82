// Sight queries: ranges, the local-frame direction rule, the tag flags and
// the one-query lag of the remembered object.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/Tools.h"
#include "support/TestWorld.h"

using namespace zirna;

namespace {

// Tools keeps its results in static members, which outlive a test and the world it ran in. Each
// test therefore starts by clearing the flags, the hit record and the remembered object; without
// that, a result could depend on the tests run before it.
class Sight : public ::testing::Test {
 protected:
  Sight() : w([](ClassRegistry& r) {
      registerPhysicsClasses(r);
      Tools::registerClass(r);
    }) {
    w->addSystem(std::make_unique<PhysicsWorld>(*w));
    eye = w->createObject("Eye");
    eye->transform().setPosition({0, 1, 0});
    Tools::Openable = Tools::Item = Tools::Eventable = false;
    Tools::hit = SightHit{};
    Tools::lastTransform = nullptr;
  }
  GameObject* box(const char* name, Vec3 pos, const char* tag = "Untagged") {
    GameObject* o = w->createObject(name);
    o->setTag(Name(tag));
    o->transform().setPosition(pos);
    // The box is 0.2 deep, so seen along Z its near face lies 0.1 in front of its position: a box
    // at 3.5 is hit at 3.4.
    o->addComponent<BoxCollider>()->setSize(Vec3(1, 1, 0.2f));
    return o;
  }
  test::TestWorld w;
  GameObject* eye;
};

TEST_F(Sight, RangesOfTheQueries) {
  box("Far", {0, 1, 3.5f}, "Item");
  EXPECT_TRUE(Tools::Ray(*eye, 5));
  EXPECT_EQ(Tools::hit.object->name(), "Far");
  EXPECT_NEAR(Tools::hit.distance, 3.4f, 1e-3f);
  EXPECT_FALSE(Tools::Ray(*eye, 3));
  EXPECT_FALSE(Tools::hit.object) << "a miss leaves the record empty";
  // The box's near face at 3.4 is out of reach here, just as it is for the explicit range of 3
  // above.
  EXPECT_FALSE(Tools::Interactable(*eye)) << "fixed range of 3";
  EXPECT_EQ(Tools::RayName(*eye), "");
}

TEST_F(Sight, InteractableFlagsOnHitsOnly) {
  struct Case {
    const char* tag;
    bool openable, item, eventable;
  };
  const Case cases[] = {
      {"Openable", true, false, false},
      {"Item", false, true, false},
      {"Eventable", false, false, true},
      {"Untagged", false, false, false},
  };
  for (const Case& c : cases) {
    GameObject* o = box("Thing", {0, 1, 2}, c.tag);
    w.frames(1);
    EXPECT_EQ(Tools::Interactable(*eye), c.openable || c.item || c.eventable) << c.tag;
    EXPECT_EQ(Tools::Openable, c.openable) << c.tag;
    EXPECT_EQ(Tools::Item, c.item) << c.tag;
    EXPECT_EQ(Tools::Eventable, c.eventable) << c.tag;
    w->destroy(o);
    // Each box takes the same place, so the last one must be gone before the next query, or it
    // could answer in its stead.
    w.frames(1);
  }
  // Against empty space: false, and the flags stay as the last hit left them.
  box("Door", {0, 1, 2}, "Openable");
  EXPECT_TRUE(Tools::Interactable(*eye));
  eye->transform().setEulerAngles({0, 180, 0});
  EXPECT_FALSE(Tools::Interactable(*eye));
  EXPECT_TRUE(Tools::Openable);
}

TEST_F(Sight, DirectionIsReadInTheStartingPointsFrame) {
  box("PlusX", {2, 1, 0});
  box("MinusZ", {0, 1, -2});
  eye->transform().setEulerAngles({0, 90, 0});  // faces world +X
  ASSERT_TRUE(Tools::RayCastDirection(*eye, 3, Vec3(0, 0, 1)));
  EXPECT_EQ(Tools::hit.object->name(), "PlusX");
  // Its own world forward is turned once more: a quarter turn beyond, world -Z.
  ASSERT_TRUE(Tools::RayCastDirection(*eye, 3, eye->transform().forward()));
  EXPECT_EQ(Tools::hit.object->name(), "MinusZ");
}

TEST_F(Sight, RememberedObjectLagsOneQuery) {
  GameObject* a = box("A", {0, 1, 2}, "Item");
  box("B", {2, 1, 0}, "Item");
  EXPECT_TRUE(Tools::Ray(*eye, 3));
  EXPECT_FALSE(Tools::lastTransform) << "Ray never changes it";
  EXPECT_EQ(Tools::DetectedTransform(*eye, 3), a);
  EXPECT_EQ(Tools::lastTransform.get(), a) << "taken from what Ray left in the record";
  eye->transform().setEulerAngles({0, 90, 0});
  EXPECT_EQ(Tools::RayName(*eye), "B");
  // Each of these queries first copies the record's object into lastTransform and then casts anew.
  // This call finds B but copies A, left by the cast before; the next call copies B.
  EXPECT_EQ(Tools::lastTransform.get(), a) << "still the previous cast's object";
  EXPECT_EQ(Tools::RayName(*eye), "B");
  EXPECT_EQ(Tools::lastTransform->name(), "B");
  // After a miss, the record is empty and the remembered object stays.
  eye->transform().setEulerAngles({0, 180, 0});
  EXPECT_EQ(Tools::DetectedTransform(*eye, 3), nullptr);
  // The first miss still copies B from the record and then empties it. This second one finds the
  // record empty and must leave B remembered rather than clear it.
  EXPECT_EQ(Tools::DetectedTransform(*eye, 3), nullptr);
  EXPECT_EQ(Tools::lastTransform->name(), "B");
}

TEST_F(Sight, SharedStateOutlivesTheObjectsItNamed) {
  GameObject* a = box("A", {0, 1, 2}, "Item");
  ASSERT_TRUE(Tools::Interactable(*eye));
  // Called for its side effect: it moves the object that Interactable left in the record into
  // lastTransform, so both references name A when it is destroyed.
  Tools::DetectedTransform(*eye, 3);
  ASSERT_EQ(Tools::lastTransform.get(), a);
  w->destroy(a);
  w.frames(1);
  EXPECT_FALSE(Tools::lastTransform) << "a destroyed object reads as none, never dangles";
  EXPECT_FALSE(Tools::hit.object);
  EXPECT_TRUE(Tools::Item) << "the flags keep what the last scan set";
}

}  // namespace

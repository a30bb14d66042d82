// Trigger volumes that send named messages to the level script's object.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "story/TriggerMessage.h"
#include "support/TestWorld.h"

using namespace zirna;

namespace {

// A walker tagged "Player" is put in and out of trigger boxes built in code, and the tests check
// which messages reached which object. Two Script components, on "Manager" and "Other", note each
// operation they run in got, and that list is what the tests compare. A test builds its volumes,
// sets their fields, steps one frame so that the volumes settle their target and leave setting,
// and only then moves the walker.
struct Script : Component {
  std::vector<std::string> got;
  void Bells() { got.push_back("Bells"); }
  void Quiet() { got.push_back("Quiet"); }
  Seq Later() {
    co_await waitSeconds(0.5f);
    got.push_back("Later");
  }
};

class Volumes : public ::testing::Test {
 protected:
  // TestWorld runs this function before it finalizes the registry and builds the world, so every
  // class the fixture adds must be registered here. The strings given to op are the names a
  // message is matched by.
  Volumes() : w([](ClassRegistry& r) {
      registerPhysicsClasses(r);
      TriggerMessage::registerClass(r);
      r.add<Script>("Script").op<&Script::Bells>("Bells").op<&Script::Quiet>("Quiet").op<&Script::Later>("Later");
    }) {
    // TestWorld adds no systems of its own; without this one nothing would notice the boxes
    // overlapping.
    w->addSystem(std::make_unique<PhysicsWorld>(*w));
    script = w->createObject("Manager")->addComponent<Script>();
    other = w->createObject("Other")->addComponent<Script>();
    walker = w->createObject("Walker");
    walker->setTag(Name("Player"));
    walker->transform().setPosition({0, 0, -10});
    walker->addComponent<BoxCollider>()->setSize(Vec3(0.5f));
    // With gravity on, the walker would fall away from the height moveTo gives it while the frames
    // run.
    walker->addComponent<Rigidbody>()->setUseGravity(false);
  }
  // Returns the component so that a test can still change its fields before the first frame.
  TriggerMessage* volume(const char* name, Vec3 at, const char* msg, const char* leave = "", bool destroy = false) {
    GameObject* o = w->createObject(name);
    o->transform().setPosition(at);
    auto* box = o->addComponent<BoxCollider>();
    box->setSize(Vec3(2));
    box->setIsTrigger(true);
    auto* t = o->addComponent<TriggerMessage>();
    t->Message = msg;
    t->MessageLeave = leave;
    t->destroy = destroy;
    return t;
  }
  // Jumps to p, then steps three frames (0.05 s) so that physics sees the new overlap and the
  // messages arrive before the caller checks.
  void moveTo(Vec3 p) {
    walker->transform().setPosition(p);
    w.frames(3);
  }
  test::TestWorld w;
  Script* script;
  Script* other;
  GameObject* walker;
};

TEST_F(Volumes, TwoVolumesWithTheSameNameBothRunItOnceEach) {
  volume("A", {0, 0, 0}, "Bells");
  // Half a unit behind A, so the two boxes overlap and a walker at z = 0.25 is inside both.
  volume("B", {0, 0, 0.5f}, "Bells");
  w.frames(1);
  moveTo({0, 0, 0.25f});
  EXPECT_EQ(script->got, (std::vector<std::string>{"Bells", "Bells"}));
  moveTo({0, 0, 0.3f});  // staying inside sends nothing more
  EXPECT_EQ(script->got.size(), 2u);
}

TEST_F(Volumes, LeaveMessageTagFilterAndDestroy) {
  TriggerMessage* a = volume("A", {0, 0, 0}, "Bells", "Quiet");
  TriggerMessage* b = volume("B", {10, 0, 0}, "Bells", "Quiet", true);
  // Taken while the object is alive: b must not be used once the volume has removed itself, but
  // the Ref can still be asked and turns false.
  Ref<GameObject> bRef(&b->gameObject());
  w.frames(1);
  EXPECT_FALSE(a->NoExitMSG);
  EXPECT_TRUE(b->NoExitMSG) << "a volume that removes itself sends no leave message";
  moveTo({0, 0, 0});
  moveTo({0, 0, -10});
  EXPECT_EQ(script->got, (std::vector<std::string>{"Bells", "Quiet"}));
  moveTo({10, 0, 0});
  EXPECT_EQ(script->got.size(), 3u);
  EXPECT_FALSE(bRef) << "removed after the first counted entry";
  walker->setTag(Name("Untagged"));
  moveTo({0, 0, 0});
  EXPECT_EQ(script->got.size(), 3u) << "only the tag counts";
}

// One volume per row, walked into and out of once by the player (or by
// an object of another tag).
TEST_F(Volumes, WhatAVolumeSendsAndToWhom) {
  struct Row {
    const char* what;
    const char* tag;         // the volume's TagName ("" keeps the default "Player")
    const char* walkerTag;
    const char* leave;
    bool destroy;
    bool noExitInScene;      // NoExitMSG already set in the scene
    bool otherTarget;        // GO set to "Other" in the scene
    // What one pass in and out sends; the loop below works out the total for two passes.
    std::vector<std::string> toManager, toOther;
    bool removed;
  };
  const Row rows[] = {
      {"enter and leave", "", "Player", "Quiet", false, false, false, {"Bells", "Quiet"}, {}, false},
      {"another tag passes", "", "Item", "Quiet", false, false, false, {}, {}, false},
      {"its own tag counts", "Item", "Item", "Quiet", false, false, false, {"Bells", "Quiet"}, {}, false},
      {"empty leave message", "", "Player", "", false, false, false, {"Bells"}, {}, false},
      {"destroy: once, no leave", "", "Player", "Quiet", true, false, false, {"Bells"}, {}, true},
      {"the scene's no-exit stays", "", "Player", "Quiet", false, true, false, {"Bells"}, {}, false},
      {"a set target is kept", "", "Player", "Quiet", false, false, true, {}, {"Bells", "Quiet"}, false},
  };
  float x = 0.0f;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    script->got.clear();
    other->got.clear();
    // Volumes of earlier rows stay in the world, so each row gets its own place, x = 10, 20 and so
    // on to 70, where the walker meets no other.
    x += 10.0f;
    TriggerMessage* t = volume(r.what, {x, 0, 0}, "Bells", r.leave, r.destroy);
    if (*r.tag) t->TagName = r.tag;
    // Must come before the frame below, in which a volume without a target takes the Manager and a
    // destroying one sets NoExitMSG itself.
    t->NoExitMSG = r.noExitInScene;
    if (r.otherTarget) t->GO = Ref<GameObject>(&other->gameObject());
    Ref<GameObject> vol(&t->gameObject());
    w.frames(1);
    EXPECT_EQ(t->GO.get(), r.otherTarget ? &other->gameObject() : &script->gameObject());
    walker->setTag(Name(r.walkerTag));
    moveTo({x, 0, 0});
    moveTo({x, 0, -10});
    moveTo({x, 0, 0});  // and in again
    moveTo({x, 0, -10});
    std::vector<std::string> twice = r.toManager, twiceOther = r.toOther;
    // A volume that removed itself misses the second pass. The others send their list again, so
    // Bells, Quiet becomes Bells, Quiet, Bells, Quiet.
    if (!r.destroy) {
      twice.insert(twice.end(), r.toManager.begin(), r.toManager.end());
      twiceOther.insert(twiceOther.end(), r.toOther.begin(), r.toOther.end());
    }
    EXPECT_EQ(script->got, twice);
    EXPECT_EQ(other->got, twiceOther);
    EXPECT_EQ(!vol, r.removed);
  }
  // The message is only built when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST_F(Volumes, AMessageThatIsASequenceStartsIt) {
  volume("A", {0, 0, 0}, "Later");
  w.frames(1);
  moveTo({0, 0, 0});
  // Only 0.05 s have passed since the entry, less than the half second Later waits; the 36 frames
  // below take it past that.
  EXPECT_TRUE(script->got.empty());
  w.seconds(0.6);
  EXPECT_EQ(script->got, std::vector<std::string>{"Later"});
}

TEST_F(Volumes, AnOperationNobodyHasIsTheEnginesOneErrorLine) {
  volume("A", {0, 0, 0}, "Nope");
  w.frames(1);
  moveTo({0, 0, 0});
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.errors[0], "message \"Nope\" to \"Manager\" has no receiver");
}

}  // namespace

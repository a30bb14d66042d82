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

struct Script : Component {
  std::vector<std::string> got;
  void Bells() { got.push_back("Bells"); }
  void Quiet() { got.push_back("Quiet"); }
};

class Volumes : public ::testing::Test {
 protected:
  Volumes() : w([](ClassRegistry& r) {
      registerPhysicsClasses(r);
      TriggerMessage::registerClass(r);
      r.add<Script>("Script").op<&Script::Bells>("Bells").op<&Script::Quiet>("Quiet");
    }) {
    w->addSystem(std::make_unique<PhysicsWorld>(*w));
    script = w->createObject("Manager")->addComponent<Script>();
    walker = w->createObject("Walker");
    walker->setTag(Name("Player"));
    walker->transform().setPosition({0, 0, -10});
    walker->addComponent<BoxCollider>()->setSize(Vec3(0.5f));
    walker->addComponent<Rigidbody>()->setUseGravity(false);
  }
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
  void moveTo(Vec3 p) {
    walker->transform().setPosition(p);
    w.frames(3);
  }
  test::TestWorld w;
  Script* script;
  GameObject* walker;
};

TEST_F(Volumes, TwoVolumesWithTheSameNameBothRunItOnceEach) {
  volume("A", {0, 0, 0}, "Bells");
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

TEST_F(Volumes, AnOperationNobodyHasIsTheEnginesOneErrorLine) {
  volume("A", {0, 0, 0}, "Nope");
  w.frames(1);
  moveTo({0, 0, 0});
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.errors[0], "message \"Nope\" to \"Manager\" has no receiver");
}

}  // namespace

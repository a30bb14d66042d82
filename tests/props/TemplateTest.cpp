// The world-object templates of assets/templates, each built once on one
// fixture scene: they load, the interaction ray finds the part it must, and
// the drawers, doors, safe, falling prop and traps work as built.
#include <gtest/gtest.h>

#include "interaction/BearTrap.h"
#include "interaction/BearTrapSpawner.h"
#include "interaction/CollisionRigidbody.h"
#include "interaction/Drawer.h"
#include "interaction/Fallable.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "props/PropsRig.h"

using namespace zirna;
using test::PropsRig;

namespace {

struct TemplateRig : PropsRig {
  TemplateRig() : PropsRig("PropsTemplates") { frames(5); }
  // What the interaction ray meets looking along -z from `from`, within its 3 units.
  GameObject* lookedAt(const Vec3& from) const {
    RaycastHit hit;
    if (!world->system<PhysicsWorld>()->raycast(from, Vec3(0, 0, -1), 3.0f, hit)) return nullptr;
    return hit.gameObject;
  }
  // Opens a hinged openable as the interaction controller does.
  static void open(Drawer& d) {
    d.anim->setTrigger(Name("open"));
    d.index = 1;
    d.PlaySound();
  }
};

TEST(Templates, AllLoadAndRunWithoutAnError) {
  TemplateRig rig;
  rig.frames(30);
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
  for (const std::string& line : rig.logs) EXPECT_EQ(line.rfind("add audiosource to ", 0), std::string::npos) << line;
  for (const char* path : {"Chest", "Door", "Cupboard", "Jail", "Safe", "Jar", "Trap", "Spawner"})
    EXPECT_NE(rig.world->findPath(path), nullptr) << path;
}

TEST(Templates, TheChestsDrawersSlideOutTowardsThePlayer) {
  TemplateRig rig;
  for (const char* path : {"Chest/Drawer[0]", "Chest/Drawer[1]"}) {
    SCOPED_TRACE(path);
    GameObject* obj = rig.obj(path);
    Drawer* d = obj->getComponent<Drawer>();
    EXPECT_TRUE(d->drawerBool);
    EXPECT_EQ(d->anim.get(), obj->getComponent<Animator>()) << "the message goes to the drawer itself";
    EXPECT_TRUE(obj->compareTag(Name("Openable")));
    const Vec3 at = obj->transform().position();
    EXPECT_EQ(rig.lookedAt(at + Vec3(0, 0, 1.5f)), obj);

    const Vec3 closed = d->drawer->transform().position();
    rig.world->sendMessage(d->anim->gameObject(), Name("ToggleDrawer"));
    rig.frames(30);
    const Vec3 out = d->drawer->transform().position() - closed;
    EXPECT_TRUE(math::vecEqual(out, Vec3(0, 0, 0.7f))) << out.x << " " << out.y << " " << out.z;
  }
}

TEST(Templates, HingedDoorsSwingOpenTowardsThePlayerWithTheirSound) {
  struct Case {
    const char* leaf;
    const char* hinge;
  };
  for (const Case c : {Case{"Door/Hinge/Leaf", "Door/Hinge"}, Case{"Cupboard/Hinge/CupboardDoor", "Cupboard/Hinge"}}) {
    SCOPED_TRACE(c.leaf);
    TemplateRig rig;
    GameObject* leaf = rig.obj(c.leaf);
    Drawer* d = leaf->getComponent<Drawer>();
    EXPECT_FALSE(d->drawerBool);
    EXPECT_EQ(d->anim.get(), rig.get<Animator>(c.hinge));
    EXPECT_TRUE(leaf->compareTag(Name("Openable")));
    const Vec3 closed = leaf->transform().position();
    EXPECT_EQ(rig.lookedAt(closed + Vec3(0, 0, 1.5f)), leaf);

    TemplateRig::open(*d);
    rig.frames(70);
    EXPECT_EQ(rig.sounds("oneshot", c.leaf), std::vector<std::string>{"door_open"});
    EXPECT_GT(leaf->transform().position().z, closed.z + 0.3f) << "swings out, not into the frame";
  }
}

TEST(Templates, TheJailDoorOpensOnItsOwnController) {
  TemplateRig rig;
  GameObject* door = rig.obj("Jail/door");
  Drawer* d = door->getComponent<Drawer>();
  EXPECT_TRUE(door->compareTag(Name("Eventable")));
  EXPECT_EQ(d->anim.get(), door->getComponent<Animator>());
  EXPECT_EQ(rig.lookedAt(Vec3(30.0f, 1.1f, 6.5f)), door) << "the ray meets the object carrying the Drawer";
  d->anim->setTrigger(Name("open"));
  d->index = 1;
  rig.frames(70);
  EXPECT_NEAR(door->transform().localEulerAngles().y, 90.0f, 0.01f);
  EXPECT_NE(rig.lookedAt(Vec3(30.0f, 1.1f, 6.5f)), door) << "the doorway is clear";
}

TEST(Templates, TheSafeDoorPlaysOpenSafe) {
  TemplateRig rig;
  GameObject* door = rig.obj("Safe/SafeDoor");
  EXPECT_TRUE(door->compareTag(Name("Eventable")));
  ASSERT_NE(door->getComponent<MeshCollider>(), nullptr);
  EXPECT_EQ(rig.lookedAt(door->transform().position() + Vec3(0, 0, 1.5f)), door);
  ASSERT_TRUE(door->getComponent<Animation>()->play("openSafe"));
  rig.frames(110);
  EXPECT_NEAR(door->transform().localEulerAngles().y, 360.0f - 105.0f, 0.01f);
}

TEST(Templates, TheFallingPropHangsUntilTouchedAndLandsWithItsClip) {
  TemplateRig rig;
  GameObject* jar = rig.obj("Jar");
  EXPECT_FALSE(jar->getComponent<Rigidbody>()->useGravity());
  EXPECT_EQ(jar->getComponent<Fallable>()->r.get(), jar->getComponent<Rigidbody>());
  rig.frames(30);
  EXPECT_TRUE(math::vecEqual(jar->transform().position(), Vec3(50.0f, 1.5f, 5.0f)));
  rig.placeAt(Vec3(50.0f, 1.12f, 4.5f), 2);
  EXPECT_TRUE(jar->getComponent<CollisionRigidbody>()->called);
  rig.placeAt(Vec3(50.0f, 1.12f, -5.0f), 1);
  rig.frames(90);
  EXPECT_EQ(rig.sounds("play", "Jar"), std::vector<std::string>{"land"});
}

TEST(Templates, TheTrapCatchesThePlayerAndTheSpawnerLaysOutLiveTraps) {
  TemplateRig rig;
  rig.placeAt(Vec3(60.0f, 1.02f, 5.0f), 3);
  EXPECT_TRUE(rig.state->inBearTrap);
  EXPECT_EQ(rig.triggers("Trap", "set").size(), 1u);
  EXPECT_EQ(rig.sounds("play", "Trap"), std::vector<std::string>{"trap_snap"});

  BearTrapSpawner* s = rig.get<BearTrapSpawner>("Spawner");
  GameObject* layout = s->thePresetToBeUsed.get();
  ASSERT_NE(layout, nullptr);
  GameObject* traps = rig.obj("Spawner/BearTraps");
  ASSERT_EQ(traps->childCount(), layout->childCount());
  for (size_t i = 0; i < traps->childCount(); ++i) {
    GameObject* t = traps->child(i);
    EXPECT_TRUE(t->activeInHierarchy());
    EXPECT_TRUE(math::vecEqual(t->transform().position(), layout->child(i)->transform().position()));
    EXPECT_TRUE(t->getComponent<BearTrap>()->canDetonate);
  }
}

}  // namespace

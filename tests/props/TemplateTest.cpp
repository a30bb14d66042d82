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
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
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

namespace {

// The world box of an object's box mesh, when its transform keeps it axis-aligned.
struct Box {
  Vec3 lo{1e9f}, hi{-1e9f};
};
bool worldBox(const GameObject& o, Box& b) {
  const MeshFilter* mf = o.getComponent<MeshFilter>();
  if (!mf || mf->shape != "box" || !mf->file.path.empty()) return false;
  const Mat4& m = o.transform().localToWorld();
  for (int i = 0; i < 8; ++i) {
    const Vec3 c((i & 1 ? 0.5f : -0.5f) * mf->size.x, (i & 2 ? 0.5f : -0.5f) * mf->size.y, (i & 4 ? 0.5f : -0.5f) * mf->size.z);
    const Vec3 w = Vec3(m * Vec4(c, 1.0f));
    b.lo = glm::min(b.lo, w);
    b.hi = glm::max(b.hi, w);
  }
  const Vec3 s = mf->size * o.transform().lossyScale();
  const float volume = std::abs(s.x * s.y * s.z), aabb = (b.hi.x - b.lo.x) * (b.hi.y - b.lo.y) * (b.hi.z - b.lo.z);
  return std::abs(aabb - volume) <= 1e-3f * std::max(volume, 1e-6f) + 1e-7f;
}

// Two faces looking the same way in one plane with an area in common: the
// depth test cannot tell them apart, and they flicker in stripes.
std::string faceToFace(const Box& a, const Box& b) {
  for (int k = 0; k < 3; ++k) {
    const int u = (k + 1) % 3, v = (k + 2) % 3;
    const float ou = std::min(a.hi[u], b.hi[u]) - std::max(a.lo[u], b.lo[u]);
    const float ov = std::min(a.hi[v], b.hi[v]) - std::max(a.lo[v], b.lo[v]);
    if (ou <= 1e-4f || ov <= 1e-4f) continue;
    if (std::abs(a.hi[k] - b.hi[k]) < 1e-3f) return "upper faces on axis " + std::to_string(k);
    if (std::abs(a.lo[k] - b.lo[k]) < 1e-3f) return "lower faces on axis " + std::to_string(k);
  }
  return "";
}

}  // namespace

// In the test room the preview of the plank across the broken step (and the
// plank set there, laid the same way) shares no face with the floor it
// meets, and still lies across the hole on the floor's edge.
TEST(Templates, ThePlankOverTheBrokenStepSharesNoFaceWithTheFloor) {
  PropsRig rig("TestRoom", ZIRNA_ASSET_DIR);
  GameObject* preview = rig.obj("BrokenStep/StepFrame/PlankPreview");
  ASSERT_NE(preview, nullptr);
  Box plank;
  ASSERT_TRUE(worldBox(*preview, plank));
  int compared = 0;
  rig.world->forEachObject([&](GameObject& o) {
    if (&o == preview || !o.getComponent<MeshRenderer>() || !o.compareTag(Name("Floor"))) return;
    Box other;
    if (!worldBox(o, other)) return;
    ++compared;
    EXPECT_EQ(faceToFace(plank, other), "") << "with " << rig.world->pathOf(&o);
  });
  EXPECT_GE(compared, 2);
  // It still bridges the hole from floor to floor.
  Box floor;
  ASSERT_TRUE(worldBox(*rig.obj("Floor/Main"), floor));
  EXPECT_GE(plank.lo.y, floor.hi.y) << "on the floor, not in it";
  EXPECT_LT(plank.lo.z, floor.hi.z) << "resting on the floor's edge";
}

// The safe door turns about its hinge: the hinged edge stays where it was
// all through the swing, and the free edge comes out toward the player.
TEST(Templates, TheSafeDoorSwingsAboutItsHinge) {
  TemplateRig rig;
  GameObject* door = rig.obj("Safe/SafeDoor");
  const float half = door->getComponent<MeshFilter>()->size.x / 2;
  const Vec3 hinge = door->transform().transformPoint(Vec3(-half, 0, 0));
  const Vec3 freeEdge = door->transform().transformPoint(Vec3(half, 0, 0));
  ASSERT_TRUE(door->getComponent<Animation>()->play("openSafe"));
  for (int i = 0; i < 11; ++i) {
    rig.frames(10);
    const Vec3 h = door->transform().transformPoint(Vec3(-half, 0, 0));
    EXPECT_LT(glm::length(h - hinge), 0.01f) << "after " << (i + 1) * 10 << " frames";
  }
  const Vec3 out = door->transform().transformPoint(Vec3(half, 0, 0));
  EXPECT_GT(out.z, freeEdge.z + 0.4f) << "swung out of the safe's front";
  Box body;
  ASSERT_TRUE(worldBox(*rig.obj("Safe/Body"), body));
  EXPECT_GT(out.z, body.hi.z);
}

// The test room's cupboard: its drawer comes straight out of the front it
// sits in, not sideways through the cupboard.
TEST(Templates, TheTestRoomsCupboardDrawerSlidesOutOfItsFront) {
  PropsRig rig("TestRoom", ZIRNA_ASSET_DIR);
  GameObject* drawer = rig.obj("Cupboard/Drawer");
  GameObject* front = rig.obj("Cupboard/Drawer/Front");
  ASSERT_TRUE(drawer && front);
  Vec3 outward = drawer->transform().position() - rig.obj("Cupboard/Body")->transform().position();
  outward.y = 0;
  outward = glm::normalize(outward);
  const Vec3 closed = front->transform().position();
  rig.world->sendMessage(*drawer, Name("ToggleDrawer"));
  rig.frames(30);
  const Vec3 moved = front->transform().position() - closed;
  EXPECT_GT(glm::length(moved), 0.3f);
  EXPECT_GT(glm::dot(glm::normalize(moved), outward), 0.99f) << moved.x << " " << moved.y << " " << moved.z;
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

// The sandbox catalogue: which children become templates, where a copy is
// held and how it is turned, and the list of copies the sandbox keeps for
// deleting the newest again.
#include <gtest/gtest.h>

#include "SandboxRig.h"

namespace zirna::test {
namespace {

// Turns the references into plain names so that a whole list is compared in one check, order
// included. A reference whose object has been destroyed gives "(gone)" instead of being followed.
std::vector<std::string> names(const std::vector<Ref<GameObject>>& list) {
  std::vector<std::string> out;
  for (const Ref<GameObject>& g : list) out.push_back(g ? g->name() : "(gone)");
  return out;
}

// For unit quaternions the dot product is the cosine of half the angle between them, and q and -q
// are the same turn, hence the absolute value. A margin of 1e-5 lets through about half a degree.
bool sameRotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

TEST(ItemSpawner, TakesTheTemplatesOutInChildOrderAndLeavesThoseNamedNonInTheScene) {
  SandboxRig rig;
  ItemSpawner& s = *rig.spawner;
  // The order matters as much as the names, because Spawn takes an index into this list: 0 is the
  // crate and 1 the chair in the tests below.
  EXPECT_EQ(names(s.Objects), (std::vector<std::string>{"Crate", "Chair"}));
  for (const Ref<GameObject>& t : s.Objects) EXPECT_FALSE(t->activeSelf()) << t->name();
  EXPECT_TRUE(rig.obj("Catalogue/NonTable")->activeSelf());
  // Under "VixObjects" every child is a template, whatever its name.
  EXPECT_EQ(names(s.VixObjects), (std::vector<std::string>{"Lamp", "Door", "NonBarrel"}));
  for (const Ref<GameObject>& t : s.VixObjects) EXPECT_FALSE(t->activeSelf()) << t->name();
  EXPECT_EQ(s.createdOBJS.get(), rig.created());
  EXPECT_EQ(s.p.get(), rig.state);
  EXPECT_EQ(s.pm.get(), rig.pmod);
}

TEST(ItemSpawner, AnOrdinaryCopyHangsAtThePlacementPointWithTheEngineCopyName) {
  SandboxRig rig;
  GameObject* chair = rig.obj("Catalogue/Chair");
  rig.spawner->Spawn(1);
  GameObject* copy = rig.pmod->curItem.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, chair);
  EXPECT_EQ(copy->name(), "Chair(Clone)");
  EXPECT_EQ(copy->parent(), rig.state->volSpot.get());
  EXPECT_TRUE(math::vecEqual(copy->transform().localPosition(), Vec3(0.0f)));
  // The copy is compared with its template and not with the placement point it hangs from: an
  // ordinary item keeps the template's own rotation.
  EXPECT_TRUE(sameRotation(copy->transform().rotation(), chair->transform().rotation()));
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_TRUE(rig.pmod->Line->activeSelf());
  EXPECT_EQ(names(rig.spawner->clonez), (std::vector<std::string>{"Chair(Clone)"}));
  // Switching the copy on must leave the template off, or the template itself would show up in the
  // scene.
  EXPECT_FALSE(chair->activeSelf());
}

TEST(ItemSpawner, ASpecialCopyKeepsItsTemplateNameAndOnlyTheLampStandsUprightInTheWorld) {
  struct Case {
    int index;
    const char* name;
  };
  for (const Case& c : {Case{0, "Lamp"}, Case{1, "Door"}, Case{2, "NonBarrel"}}) {
    // A fresh rig for each case, so that nothing is held from the case before and the count of one
    // at the end stands for this copy alone.
    SandboxRig rig;
    // Turned and looking down, so the placement point's rotation is nobody's default.
    rig.player->transform().setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    rig.camera->transform().setLocalEulerAngles(Vec3(20.0f, 0.0f, 0.0f));
    rig.spawner->SpawnVix(c.index);
    GameObject* copy = rig.pmod->curItem.get();
    ASSERT_NE(copy, nullptr) << c.name;
    EXPECT_EQ(copy->name(), c.name);
    EXPECT_EQ(copy->parent(), rig.state->volSpot.get()) << c.name;
    const Quat expected = std::string(c.name) == "Lamp" ? math::fromEuler(Vec3(-90.0f, 0.0f, 0.0f))
                                                        : rig.state->volSpot->transform().rotation();
    EXPECT_TRUE(sameRotation(copy->transform().rotation(), expected)) << c.name;
    EXPECT_EQ(rig.spawner->clonez.size(), 1u);
  }
}

TEST(ItemSpawner, RecordingTheSameObjectTwiceLeavesOneEntry) {
  SandboxRig rig;
  GameObject* a = rig.world->createObject("A");
  rig.spawner->AddClone(a);
  rig.spawner->AddClone(a);
  EXPECT_EQ(rig.spawner->clonez.size(), 1u);
  rig.spawner->Spawn(0);  // recorded by the spawn itself, and again by hand
  rig.spawner->AddClone(rig.pmod->curItem.get());
  // The first recording decides the place in the list; the repeats neither add an entry nor move
  // one.
  EXPECT_EQ(names(rig.spawner->clonez), (std::vector<std::string>{"A", "Crate(Clone)"}));
}

TEST(ItemSpawner, DeletingTakesTheNewestCopyFirstWhoeverMadeIt) {
  SandboxRig rig;
  rig.spawner->Spawn(0);
  // Held as a Ref and not as a raw pointer, since the checks further down ask whether the object
  // still exists after it has been deleted.
  Ref<GameObject> crate = rig.pmod->curItem;
  rig.pmod->Release();
  rig.carryHammer();
  // The hammer's copy comes from the menu and not from the spawner, yet it lands in the same list,
  // behind the crate, and so is the first to go.
  rig.menu->CloneItem();
  ASSERT_EQ(rig.spawner->clonez.size(), 2u);
  Ref<GameObject> clone = rig.spawner->clonez.back();
  EXPECT_EQ(clone->name(), "Hammer(Clone)");

  rig.spawner->DeleteCloneItem();
  // A frame runs before the check, so the test doesn't depend on the object being gone within the
  // call itself.
  rig.frames(1);
  EXPECT_FALSE(clone);
  EXPECT_TRUE(crate);
  rig.spawner->DeleteCloneItem();
  rig.frames(1);
  EXPECT_FALSE(crate);
  EXPECT_TRUE(rig.spawner->clonez.empty());
  rig.spawner->DeleteCloneItem();  // empty: nothing
  rig.frames(1);
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(ItemSpawner, ALastEntryDestroyedElsewhereIsOnlyTakenOffTheList) {
  SandboxRig rig;
  GameObject* a = rig.world->createObject("A");
  GameObject* b = rig.world->createObject("B");
  rig.spawner->AddClone(a);
  rig.spawner->AddClone(b);
  // Destroyed through the world, so the spawner isn't asked and its list still ends with an entry
  // for B.
  rig.world->destroy(b);
  rig.frames(1);
  rig.spawner->DeleteCloneItem();
  rig.frames(1);
  // The call is spent on the dead entry. Had it gone on to the next living one, A would have been
  // deleted too.
  EXPECT_EQ(names(rig.spawner->clonez), (std::vector<std::string>{"A"}));
  EXPECT_NE(rig.world->findObject("A"), nullptr);
}

TEST(ItemSpawner, AButtonBoundToNoTemplateSaysSoAndMakesNothing) {
  SandboxRig rig;
  // With two ordinary templates, 2 is the first index past the end; the -1 below tries the other
  // side of the range.
  rig.spawner->Spawn(2);
  rig.spawner->SpawnVix(-1);
  EXPECT_FALSE(rig.pmod->curItem);
  EXPECT_TRUE(rig.spawner->clonez.empty());
  ASSERT_EQ(rig.errors.size(), 2u);
  EXPECT_EQ(rig.errors[0], "ItemSpawner: no item template 2 (the catalogue holds 2)");
  EXPECT_EQ(rig.errors[1], "ItemSpawner: no special template -1 (the catalogue holds 3)");
}

}  // namespace
}  // namespace zirna::test

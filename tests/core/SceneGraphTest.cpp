// Transforms, hierarchy, lookups, paths and copies.
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace zirna;

namespace {

// Checks the object tree of a world: rotations and poses, change counts, look-ups by name, tag and
// path, copies, and objects kept across scene loads. Linker supplies references inside and outside
// a copied subtree, a value registered by reg, a counter for creation calls and one member left
// unregistered. Comparing a copy with its source then shows what is carried over, what is
// re-pointed and what starts afresh. Most tests build their objects by hand, and those about scene
// loads also use the Basic fixture.
struct Linker : Component {
  Ref<GameObject> other;
  Ref<Linker> peer;
  std::vector<Ref<GameObject>> list;
  int value = 0;
  int runtimeOnly = 0;
  int created = 0;
  void onCreate() override { ++created; }
};

// Copying works from this list. runtimeOnly and created are left out, so in a copy they begin at
// their defaults.
void reg(ClassRegistry& r) {
  r.add<Linker>("Linker").field("other", &Linker::other).field("peer", &Linker::peer).field("list", &Linker::list).field("value", &Linker::value);
}

// Poses go through float rotations, so they are compared within 1e-4 and not exactly.
void expectVec(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transforms, EulerConventionsAndDirections) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
  };
  // Positive x pitches forward down; positive y turns right (towards +X).
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},
      {{0, 90, 0}, {1, 0, 0}},
      {{90, 0, 0}, {0, -1, 0}},
      {{0, 180, 0}, {0, 0, -1}},
      {{60, 0, 0}, {0, -0.8660254f, 0.5f}},
  };
  // A pitch of 60 degrees turns forward to (0, -sin 60, cos 60) = (0, -0.866, 0.5).
  for (const Case& c : cases) {
    Quat q = math::fromEuler(c.euler);
    expectVec(q * math::kForward, c.forward);
  }
  // z turns first, then x, then y.
  Quat q = math::fromEuler({30, 40, 50});
  // In a product of rotations the rightmost acts first, so this reads as 50 degrees about z, then
  // 30 about x, then 40 about y.
  Quat manual = math::angleAxis(40, math::kUp) * math::angleAxis(30, math::kRight) * math::angleAxis(50, math::kForward);
  expectVec(q * Vec3(1, 2, 3), manual * Vec3(1, 2, 3));
  // Read back into [0, 360).
  expectVec(math::toEuler(math::fromEuler({-30, -90, 10})), {330, 270, 10});
  // This one comes back unchanged, as its angles already lie in the range.
  expectVec(math::toEuler(math::fromEuler({30, 40, 50})), {30, 40, 50});
}

TEST(Transforms, ParentingKeepsOrDropsTheWorldPose) {
  test::TestWorld w;
  GameObject* p = w->createObject("P");
  p->transform().setLocalPosition({10, 0, 0});
  p->transform().setLocalEulerAngles({0, 90, 0});
  p->transform().setLocalScale({2, 2, 2});
  GameObject* c = w->createObject("C");
  c->transform().setPosition({10, 0, 5});
  // Keeping the world pose means working out new local values. The offset from the parent is (0,
  // 0, 5); undoing the 90 degree turn gives (-5, 0, 0) and undoing the scale of 2 gives (-2.5, 0,
  // 0). The scale of 0.5 cancels the parent's 2.
  c->setParent(p, true);
  expectVec(c->transform().position(), {10, 0, 5});
  expectVec(c->transform().localPosition(), {-2.5f, 0, 0});
  expectVec(c->transform().localScale(), {0.5f, 0.5f, 0.5f});
  GameObject* d = w->createObject("D");
  d->transform().setLocalPosition({0, 0, 1});
  // Here the local values stay and the world pose changes instead: (0, 0, 1) is doubled, turned to
  // (2, 0, 0) and moved by the parent's 10.
  d->setParent(p, false);
  expectVec(d->transform().position(), {12, 0, 0});  // local (0,0,1) turned right and doubled
  expectVec(d->transform().forward(), {1, 0, 0});
  // Moving the parent moves the children.
  p->transform().setPosition({0, 0, 0});
  expectVec(d->transform().position(), {2, 0, 0});
  EXPECT_EQ(p->child(1), d);
  d->setSiblingIndex(0);
  EXPECT_EQ(p->child(0), d);
  EXPECT_EQ(d->siblingIndex(), 0);
  // The target is a point in the world. d stands at (2, 0, 0), so it must face +Z in spite of the
  // parent's 90 degree turn.
  d->transform().lookAt({2, 0, 10});
  expectVec(d->transform().forward(), {0, 0, 1});
}

// Whoever watches a part's change count (physics for its collider, audio
// for its source) sees every move of the part or of anything above it,
// however the moves and the looks interleave, and the world pose is right.
TEST(Transforms, EveryMoveAboveAPartIsSeenByItsWatcher) {
  test::TestWorld w;
  GameObject* root = w->createObject("Root");
  GameObject* mid = w->createObject("Mid", root);
  GameObject* leaf = w->createObject("Leaf", mid);
  leaf->transform().setLocalPosition(Vec3(0.0f, 0.0f, 1.0f));
  uint32_t seen = leaf->transform().changeCount();
  // Each call compares with the count at the last look and then remembers the new one, so it
  // reports only moves made since the previous call.
  auto moved = [&] {
    const uint32_t now = leaf->transform().changeCount();
    const bool m = now != seen;
    seen = now;
    return m;
  };
  root->transform().setPosition(Vec3(1.0f, 0.0f, 0.0f));
  // Two moves in a row without a look between them may count as one or as two; the watcher only
  // needs the count to differ.
  root->transform().setPosition(Vec3(2.0f, 0.0f, 0.0f));  // again before anyone looked
  EXPECT_TRUE(moved());
  root->transform().setPosition(Vec3(3.0f, 0.0f, 0.0f));  // the leaf's pose was never read
  EXPECT_TRUE(moved()) << "a look at the count alone is enough to see the next move";
  // Nothing moved since the last look, so reading the count must not change it.
  EXPECT_FALSE(moved());
  mid->transform().setLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
  root->transform().setPosition(Vec3(4.0f, 0.0f, 0.0f));
  EXPECT_TRUE(moved());
  // The sum of the three local positions: root (4, 0, 0), mid (0, 1, 0) and leaf (0, 0, 1).
  EXPECT_EQ(leaf->transform().position(), Vec3(4.0f, 1.0f, 1.0f));

  // A part put under a moving object is seen moving with it from then on.
  GameObject* other = w->createObject("Other");
  uint32_t otherSeen = other->transform().changeCount();
  // Leaves root's branch with a move nobody has read. Attaching a part beneath it in that state
  // must not hide the next move from the new part.
  root->transform().setPosition(Vec3(5.0f, 0.0f, 0.0f));  // root and its parts left unread
  other->setParent(leaf, false);
  // Read again after the attachment, so the difference checked below can come only from root's
  // next move.
  otherSeen = other->transform().changeCount();
  root->transform().setPosition(Vec3(6.0f, 0.0f, 0.0f));
  EXPECT_NE(other->transform().changeCount(), otherSeen);
  EXPECT_EQ(other->transform().position(), Vec3(6.0f, 1.0f, 1.0f));
  EXPECT_TRUE(moved());
}

TEST(Lookups, ByTypeNameTagAndPath) {
  test::TestWorld w(reg);
  GameObject* a = w->createObject("A");
  GameObject* b1 = w->createObject("B", a);
  GameObject* b2 = w->createObject("B", a);
  b2->setTag(Name("Item"));
  auto* l = b2->addComponent<Linker>();
  GameObject* hidden = w->createObject("Hidden");
  hidden->addComponent<Linker>();
  hidden->setActive(false);
  // Hidden has a Linker too but is inactive, and the look-up leaves such objects out unless asked,
  // as the findAll at the end is.
  EXPECT_EQ(w->findFirst<Linker>(), l);
  EXPECT_EQ(w->findObject("B"), b1);
  EXPECT_EQ(w->findObject("Hidden"), nullptr) << "inactive objects are not found by name";
  EXPECT_EQ(w->findPath("Hidden"), hidden) << "paths find inactive objects";
  EXPECT_EQ(w->findWithTag(Name("Item")), b2);
  // The number picks among siblings of the same name, counted from 0. pathOf leaves it out for the
  // first one, so "A/B" means the same as "A/B[0]".
  EXPECT_EQ(w->findPath("A/B[1]"), b2);
  EXPECT_EQ(w->findPath("A/B[2]"), nullptr);
  EXPECT_EQ(w->pathOf(b2), "A/B[1]");
  EXPECT_EQ(w->pathOf(b1), "A/B");
  // The search upwards starts with the object itself: b2 holds this Linker, and its parent has
  // none.
  EXPECT_EQ(b2->getComponentInParent<Linker>(), l);
  EXPECT_EQ(a->getComponentInChildren<Linker>(), l);
  std::vector<Linker*> all;
  w->findAll(all, true);
  EXPECT_EQ(all.size(), 2u);
}

TEST(Copies, FieldsCopiedReferencesRemappedAndCreatedInsideTheCopy) {
  test::TestWorld w(reg);
  GameObject* root = w->createObject("Root");
  root->transform().setPosition({1, 2, 3});
  GameObject* child = w->createObject("Child", root);
  GameObject* outside = w->createObject("Outside");
  auto* rl = root->addComponent<Linker>();
  auto* cl = child->addComponent<Linker>();
  rl->other = child;         // inside the subtree: remapped
  rl->peer = cl;             // component inside: remapped
  rl->list = {child, outside};
  cl->other = outside;       // outside: kept
  rl->value = 7;
  rl->runtimeOnly = 99;      // not a field: not copied
  // Without a pose given, the copy takes over the source's. Only the top object gets "(Clone)"
  // added to its name; the child keeps its own.
  GameObject* copy = w->instantiate(*root);
  EXPECT_EQ(copy->name(), "Root(Clone)");
  EXPECT_EQ(copy->child(0)->name(), "Child");
  expectVec(copy->transform().position(), {1, 2, 3});
  auto* crl = copy->getComponent<Linker>();
  auto* ccl = copy->child(0)->getComponent<Linker>();
  EXPECT_EQ(crl->other.get(), copy->child(0));
  EXPECT_EQ(crl->peer.get(), ccl);
  // Handles inside a vector are treated one by one: the one into the subtree moves to the copy,
  // and the one to the outside object stays.
  EXPECT_EQ(crl->list[0].get(), copy->child(0));
  EXPECT_EQ(crl->list[1].get(), outside);
  EXPECT_EQ(ccl->other.get(), outside);
  EXPECT_EQ(crl->value, 7);
  EXPECT_EQ(crl->runtimeOnly, 0);
  EXPECT_EQ(crl->created, 1) << "creation runs inside the copy operation";
  GameObject* placed = w->instantiate(*root, Vec3(5, 0, 0), math::fromEuler({0, 90, 0}), outside);
  EXPECT_EQ(placed->parent(), outside);
  expectVec(placed->transform().position(), {5, 0, 0});
}

TEST(Copies, MadeAheadArePutInPlaceAndFreedWithTheirSourceOrTheScene) {
  test::TestWorld w(reg);
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("Basic", err)) << err;
  GameObject* root = w->createObject("Root");
  GameObject* child = w->createObject("Child", root);
  auto* rl = root->addComponent<Linker>();
  rl->other = child;
  rl->value = 7;
  const size_t before = w->objectCount();
  std::vector<Linker*> found;
  w->findAll(found, true);
  // The loaded scene brings Linkers of its own, so later counts are compared with this number and
  // not with a fixed one.
  const size_t linkers = found.size();
  w->prepareCopy(*root);
  w->prepareCopy(*root);
  EXPECT_EQ(w->preparedCopies(), 2u);
  // Two waiting copies of two objects each. They count as objects of the world although look-ups
  // pass over them.
  EXPECT_EQ(w->objectCount(), before + 4);
  EXPECT_EQ(w->findObject("Root(Clone)"), nullptr) << "made ahead, not in the scene";
  found.clear();
  w->findAll(found, true);
  EXPECT_EQ(found.size(), linkers) << "look-ups do not find copies waiting";

  GameObject* placed = w->instantiate(*root, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
  EXPECT_EQ(w->preparedCopies(), 1u) << "a copy made ahead was used";
  // The total stays the same, which shows the waiting copy was put in place and no further one
  // built.
  EXPECT_EQ(w->objectCount(), before + 4);
  EXPECT_EQ(placed->name(), "Root(Clone)");
  EXPECT_TRUE(placed->activeInHierarchy());
  expectVec(placed->transform().position(), {5, 0, 0});
  auto* pl = placed->getComponent<Linker>();
  ASSERT_NE(pl, nullptr);
  EXPECT_EQ(pl->other.get(), placed->child(0)) << "references inside re-pointed to the copy";
  EXPECT_EQ(pl->value, 7);
  EXPECT_EQ(pl->created, 1);
  EXPECT_EQ(w->findObject("Root(Clone)"), placed);

  // Frees one waiting copy of this source, which takes two objects away. The placed copy is no
  // longer waiting and stays.
  w->releaseCopy(*root);
  EXPECT_EQ(w->preparedCopies(), 0u);
  EXPECT_EQ(w->objectCount(), before + 2);
  w->releaseCopy(*root);  // none left: nothing happens
  GameObject* fresh = w->instantiate(*root);
  EXPECT_EQ(fresh->getComponent<Linker>()->value, 7) << "without one, copied as before";

  // A source destroyed: its copies waiting go when next looked over.
  GameObject* other = w->createObject("Other");
  w->prepareCopy(*other);
  w->prepareCopy(*root);
  w->destroy(other);
  w->step(1.0 / 60.0);
  // Placing a copy of root uses up its waiting copy and also clears out the one whose source was
  // destroyed, so both are gone after one call.
  w->instantiate(*root);
  EXPECT_EQ(w->preparedCopies(), 0u);
  // A scene switch frees every copy waiting.
  w->prepareCopy(*root);
  // Keeping the source alive through the load shows that the switch itself frees the copy, not the
  // loss of its source.
  w->keep(*root);
  ASSERT_TRUE(w->loadSceneNow("Basic", err)) << err;
  EXPECT_EQ(w->preparedCopies(), 0u);
}

TEST(Kept, KeptObjectsSurviveSceneLoads) {
  test::TestWorld w(reg);
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("Basic", err)) << err;
  GameObject* bank = w->createObject("Bank");
  bank->addComponent<Linker>()->value = 3;
  w->keep(*bank);
  ASSERT_TRUE(w->loadSceneNow("Basic", err)) << err;
  // Tests the handle first and stops if the object is gone, because the lines below use the plain
  // pointer.
  ASSERT_TRUE(Ref<GameObject>(bank));
  EXPECT_EQ(w->findObject("Bank"), bank);
  EXPECT_EQ(bank->getComponent<Linker>()->value, 3);
  std::vector<Linker*> all;
  // Inactive objects are left out here, so the count covers the active Linker of the scene just
  // loaded and the one on the kept object.
  w->findAll(all);
  EXPECT_EQ(all.size(), 2u) << "the scene's own object was rebuilt once, the kept one stayed";
}

}  // namespace

// Look-ups by type answer from the world's index of components by class:
// the same object, in the same hierarchy order, as a walk over every object
// would find, whatever was made, moved, switched off, destroyed or kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "platform/scene/Resources.h"
#include "support/TestWorld.h"

using namespace zirna;

namespace {

// Compares the world's look-ups by type with a plain walk over the objects while a long random run
// of changes goes on. walkFirst and walkAll work out the expected answers from the hierarchy,
// expectSame sets them against findFirst and findAll, and expectAllSame repeats that for each
// class here and for Component itself. The test applies one random change per step and compares
// straight after it, as well as after frames and a scene switch. Never is registered but not
// attached to anything, so its answer must stay empty.
struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};
struct Never : Component {};

void reg(ClassRegistry& r) {
  r.add<Base>("Base");
  // Naming Base as the parent lets the checks for Base cover components of the derived class too.
  r.add<Derived, Base>("Derived");
  r.add<Other>("Other");
  r.add<Never>("Never");
}

// What the look-ups must answer: the walk over the top level (scene, then
// kept objects), parents before children, skipping what is being destroyed
// and, unless asked, what is inactive.
template <class T>
T* walkFirst(World& w, bool inactive) {
  T* found = nullptr;
  // A std::function is used because the lambda calls itself. Returning false at an inactive or
  // doomed object cuts off everything below it, and the first hit ends the whole walk through the
  // chain of true results.
  std::function<bool(GameObject&)> walk = [&](GameObject& o) {
    if (o.destroyPending() || (!inactive && !o.activeInHierarchy())) return false;
    if ((found = o.getComponent<T>())) return true;
    for (GameObject* c : o.children())
      if (walk(*c)) return true;
    return false;
  };
  for (GameObject* r : w.topLevel())
    if (walk(*r)) return found;
  return nullptr;
}

template <class T>
std::vector<T*> walkAll(World& w, bool inactive) {
  std::vector<T*> out;
  // Unlike walkFirst, this cuts no branches: each object is judged by its own state, and
  // getComponents adds its matches to what out already holds.
  w.forEachObject([&](GameObject& o) {
    if (!o.destroyPending() && (inactive || o.activeInHierarchy())) o.getComponents<T>(out);
  });
  return out;
}

template <class T>
void expectSame(World& w, const std::string& when) {
  for (bool inactive : {false, true}) {
    SCOPED_TRACE(when + (inactive ? " (inactive too)" : ""));
    EXPECT_EQ(w.findFirst<T>(inactive), walkFirst<T>(w, inactive));
    std::vector<T*> all;
    w.findAll(all, inactive);
    // Comparing the vectors checks order and number as well as the objects, so a component listed
    // twice or out of hierarchy order fails.
    EXPECT_EQ(all, walkAll<T>(w, inactive));
  }
}

void expectAllSame(World& w, const std::string& when) {
  expectSame<Base>(w, when);
  expectSame<Derived>(w, when);
  expectSame<Other>(w, when);
  expectSame<Never>(w, when);
  // Asking for Component mixes all the classes, so their answers have to be merged into one
  // hierarchy order.
  expectSame<Component>(w, when);
}

TEST(LookupIndex, AnswersAsTheWalkThroughEveryChange) {
  const std::string dir = ::testing::TempDir() + "/lookup-index";
  std::filesystem::create_directories(dir + "/scenes");
  std::filesystem::create_directories(dir + "/templates");
  std::ofstream(dir + "/scenes/Next.json")
      << R"({"objects": [{"name": "S", "components": [{"type": "Other"}], "children": [{"name": "T", "components": [{"type": "Base"}]}]}]})";
  std::ofstream(dir + "/templates/Proto.json")
      << R"({"object": {"name": "P", "components": [{"type": "Derived"}], "children": [{"name": "Q", "active": false, "components": [{"type": "Other"}]}]}})";
  test::TestWorld w(reg, dir);
  // The fixed seed replays the same changes in every run, so a failing step number can be reached
  // again. The plain remainder in pick keeps the sequence independent of the library's own
  // distributions.
  std::mt19937 rng(7);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  std::vector<Ref<GameObject>> objs;
  // A detached original (as a template's object is) that is copied from.
  GameObject* proto = w->resources().load("Proto");
  ASSERT_NE(proto, nullptr);
  // Destroyed objects stay in objs as empty handles. Each step filters them out here, so a change
  // is applied only to objects still in use.
  auto live = [&] {
    std::vector<GameObject*> v;
    for (auto& r : objs)
      if (GameObject* o = r.get(); o && !o->destroyPending()) v.push_back(o);
    return v;
  };
  for (int step = 0; step < 1500; ++step) {
    std::vector<GameObject*> now = live();
    // With nothing alive the step has to be a creation. That is why the other cases may use a and
    // b without a null check.
    const size_t op = now.empty() ? 0 : pick(10);
    GameObject* a = now.empty() ? nullptr : now[pick(now.size())];
    GameObject* b = now.empty() ? nullptr : now[pick(now.size())];
    switch (op) {
      case 0:
      case 1: {
        GameObject* o = w->createObject("O" + std::to_string(step), a && pick(2) ? a : nullptr);
        objs.emplace_back(o);
        break;
      }
      case 2:
        switch (pick(3)) {
          case 0: a->addComponent<Base>(); break;
          case 1: a->addComponent<Derived>(); break;
          default: a->addComponent<Other>(); break;
        }
        break;
      case 3: a->setActive(!a->activeSelf()); break;
      case 4:
        // The test on b avoids a loop in the hierarchy, which moving a beneath its own descendant
        // would make. About one move in three goes to the top level instead.
        if (!b->isChildOf(a)) a->setParent(pick(3) ? b : nullptr);
        break;
      // A delay of 0.05 s spans three frames of 1/60 s, so the object lives on through a number of
      // further steps.
      case 5: w->destroy(a, pick(2) ? 0.0f : 0.05f); break;
      case 6:
        if (auto* c = a->getComponent<Component>()) w->destroy(c);
        break;
      case 7:
        // Only top-level objects are kept, so the scene switch below leaves some survivors to
        // compare.
        if (!a->parent()) w->keep(*a);
        break;
      case 8: objs.emplace_back(w->instantiate(*a, pick(2) ? b : nullptr)); break;
      default:
        objs.emplace_back(w->instantiate(*proto));
        break;
    }
    expectAllSame(*w, "step " + std::to_string(step) + " op " + std::to_string(op));
    // Frames are rare on purpose: several changes, destroy requests among them, pile up and are
    // looked up before a frame deals with them.
    if (step % 7 == 0) {
      w.frames(1);
      expectAllSame(*w, "after the frame of step " + std::to_string(step));
    }
    if (step == 900) {
      std::string err;
      ASSERT_TRUE(w->loadSceneNow("Next", err)) << err;
      expectAllSame(*w, "after a scene switch");
    }
    // Ends at the first mismatch, since later steps would mostly repeat it.
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace

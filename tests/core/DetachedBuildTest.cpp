// Building objects outside the scene and handing them over, as scene files
// and templates are built: nothing runs or is found before the hand-over,
// every object is in place before the first creation call, and a call on an
// object already in the scene is refused.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <stdexcept>

#include "support/TestWorld.h"

using namespace zirna;

namespace {

std::vector<std::string> g_calls;

// Notes its calls and, at creation, which objects the world already finds.
struct Noter : Component {
  void onCreate() override {
    std::string seen;
    for (const char* n : {"A", "Kid", "B", "Off", "OffKid"}) seen += world().findObject(n) ? n[0] : '-';
    g_calls.push_back(gameObject().name() + ".create " + seen);
  }
  void onEnable() override { g_calls.push_back(gameObject().name() + ".enable"); }
  void onDestroy() override { g_calls.push_back(gameObject().name() + ".destroy"); }
};

void registerAll(ClassRegistry& r) { r.add<Noter>("Noter"); }

struct Built {
  GameObject* a;
  GameObject* kid;
  GameObject* b;
  GameObject* off;
  GameObject* offKid;
};

// A: Kid (its component switched off); B: Off (inactive): OffKid.
Built buildTwoTrees(World& w) {
  const ClassInfo& noter = *w.registry().find("Noter");
  Built t{w.createDetached("A"), w.createDetached("Kid"), w.createDetached("B"), w.createDetached("Off"), w.createDetached("OffKid")};
  for (GameObject* o : {t.a, t.kid, t.b, t.off, t.offKid}) w.addDetachedComponent(*o, noter);
  t.kid->components()[0]->setEnabled(false);
  t.off->setActive(false);
  t.kid->transform().setBuiltPose(Vec3(1, 2, 3), Quat(1, 0, 0, 0), Vec3(2));
  w.adoptDetached(*t.a, *t.kid);
  w.adoptDetached(*t.off, *t.offKid);
  w.adoptDetached(*t.b, *t.off);
  return t;
}

TEST(DetachedBuild, NothingRunsBeforeTheHandOverAndEverythingIsFoundAtTheFirstCall) {
  g_calls.clear();
  test::TestWorld w(registerAll);
  Built t = buildTwoTrees(*w);
  w.frames(1);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(w->findObject("A"), nullptr);
  EXPECT_EQ(w->findFirst<Noter>(true), nullptr);
  EXPECT_TRUE(w->topLevel().empty());

  w->attachScene({t.a, t.b});
  // Both trees are in before A's first call; the inactive subtree gets none
  // and is found only by path; Kid is created but not enabled.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.create AKB--", "A.enable", "Kid.create AKB--", "B.create AKB--", "B.enable"}));
  EXPECT_EQ(w->topLevel(), (std::vector<GameObject*>{t.a, t.b}));
  EXPECT_EQ(w->findPath("B/Off/OffKid"), t.offKid);
  EXPECT_FALSE(t.offKid->activeInHierarchy());
  EXPECT_EQ(t.kid->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(t.kid->transform().lossyScale(), Vec3(2));

  g_calls.clear();
  t.off->setActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Off.create AKBOO", "Off.enable", "OffKid.create AKBOO", "OffKid.enable"}));
  EXPECT_TRUE(w.errors.empty());
}

TEST(DetachedBuild, ADiscardedTreeIsFreedWithoutCalls) {
  g_calls.clear();
  test::TestWorld w(registerAll);
  w->createObject("Stays");
  const size_t before = w->objectCount();
  Built t = buildTwoTrees(*w);
  EXPECT_EQ(w->objectCount(), before + 5);
  w->discardDetached(*t.a);
  w->discardDetached(*t.b);
  EXPECT_EQ(w->objectCount(), before);
  w.frames(1);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_NE(w->findObject("Stays"), nullptr);
}

TEST(DetachedBuild, ClearingTheSceneKeepsTheKeptObjects) {
  g_calls.clear();
  test::TestWorld w(registerAll);
  GameObject* kept = w->createObject("Kept");
  w->keep(*kept);
  w->createObject("Room")->addComponent<Noter>();
  w->createObject("Lamp", w->findObject("Room"));
  g_calls.clear();
  w->clearScene();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Room.destroy"}));
  EXPECT_EQ(w->topLevel(), (std::vector<GameObject*>{kept}));
  EXPECT_EQ(w->objectCount(), 1u);
}

TEST(DetachedBuild, CallsOnObjectsInTheSceneAreRefused) {
  test::TestWorld w(registerAll);
  const ClassInfo& noter = *w->registry().find("Noter");
  GameObject* inScene = w->createObject("Live");
  GameObject* top = w->createDetached("Top");
  GameObject* below = w->createDetached("Below");
  w->adoptDetached(*top, *below);
  const std::function<void()> refused[] = {
      [&] { w->addDetachedComponent(*inScene, noter); },
      [&] { w->adoptDetached(*inScene, *w->createDetached("X")); },
      [&] { w->adoptDetached(*top, *inScene); },
      [&] { w->discardDetached(*inScene); },
      [&] { w->attachScene({inScene}); },
      [&] { w->adoptDetached(*below, *top); },                      // its own child
      [&] { w->adoptDetached(*w->createDetached("Other"), *below); },  // already has a parent
  };
  for (size_t i = 0; i < std::size(refused); ++i) EXPECT_THROW(refused[i](), std::logic_error) << "case " << i;
  EXPECT_EQ(inScene->components().size(), 0u);
  EXPECT_EQ(below->parent(), top);
  EXPECT_EQ(w->topLevel(), (std::vector<GameObject*>{inScene}));
}

}  // namespace

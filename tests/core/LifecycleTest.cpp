// Lifecycle order, enabling, activation, destruction and handles.
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace zirna;

namespace {

// Drives small worlds frame by frame and checks which component hooks run, in what order, and when
// handles stop finding their targets. Recorder hooks append "id.hook" to this shared log, which
// tests clear just before the stretch they want to compare. The fixture empties it again before
// each of its tests, because it outlives every world. Creating, activating and enabling act at
// once, while start calls and destruction wait for a frame to run, so the tests step the world
// between the request and the check.
std::vector<std::string> g_calls;

struct Recorder : Component {
  std::string id = "?";
  void onCreate() override { g_calls.push_back(id + ".create"); }
  void onEnable() override { g_calls.push_back(id + ".enable"); }
  void onStart() override { g_calls.push_back(id + ".start"); }
  void onFixedUpdate() override { g_calls.push_back(id + ".fixed"); }
  void onUpdate() override { g_calls.push_back(id + ".update"); }
  void onLateUpdate() override { g_calls.push_back(id + ".late"); }
  void onDisable() override { g_calls.push_back(id + ".disable"); }
  void onDestroy() override { g_calls.push_back(id + ".destroy"); }
};

struct UpdateOnly : Component {
  int n = 0;
  void onUpdate() override { ++n; }
};

struct Plain : Component {};

// Recorder's id is a registered field, while UpdateOnly's counter is not. Plain overrides no hook,
// which gives the hook test its empty case.
void registerAll(ClassRegistry& r) {
  r.add<Recorder>("Recorder").field("id", &Recorder::id);
  r.add<UpdateOnly>("UpdateOnly");
  r.add<Plain>("Plain");
}

// On an active object addComponent runs create and enable before it returns, so those two are
// logged under the default "?" and the id shows from the next call on. On an inactive object both
// wait for activation and carry the given id.
Recorder* addRecorder(GameObject& o, const std::string& id) {
  // Set the id before the creation call, as a scene file would.
  auto* r = o.addComponent<Recorder>();
  r->id = id;
  return r;
}

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  test::TestWorld w{registerAll};
};

TEST_F(Lifecycle, FrameOrderAndStartBeforeFirstUpdate) {
  GameObject* o = w->createObject("A");
  addRecorder(*o, "a");
  g_calls.clear();
  w.frames(1);
  // 1/60 s holds no full fixed step yet.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.start", "a.update", "a.late"}));
  g_calls.clear();
  w.frames(1);  // 2/60 s: the first fixed step (0.02 s) is due
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.fixed", "a.update", "a.late"}));
}

TEST_F(Lifecycle, FixedStepsFollowGameTime) {
  GameObject* o = w->createObject("A");
  addRecorder(*o, "a");
  // 60 frames of 1/60 s make 1 s, and 1 / 0.02 = 50. The count must be exact, so the time left
  // over after each frame has to be carried into the next.
  w.frames(60);  // one second: 50 fixed steps
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.fixed"), 50);
  g_calls.clear();
  // With game time stopped no fixed step falls due, yet updates still run once per frame.
  w->setTimeScale(0);
  w.frames(30);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.fixed"), 0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.update"), 30);
}

TEST_F(Lifecycle, InactiveObjectsRunNothingUntilActivated) {
  GameObject* parent = w->createObject("P");
  parent->setActive(false);
  GameObject* child = w->createObject("C", parent);
  addRecorder(*child, "c");
  w.frames(2);
  // Even the create call is held back while a parent is off, though the child itself is switched
  // on.
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->setActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.create", "c.enable"}));
  w.frames(1);
  // Entries 0 and 1 are the create and enable calls from the activation. This third frame reaches
  // 0.05 s, so the fixed step at 0.04 s is due as well, and start must come before it.
  EXPECT_EQ(g_calls[2], "c.start");
  g_calls.clear();
  parent->setActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.disable"}));
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
  GameObject* o = w->createObject("A");
  auto* r = addRecorder(*o, "a");
  g_calls.clear();
  // Switching off before the first frame means start has not run yet. It stays owed and is paid in
  // the first frame after the component is enabled again.
  r->setEnabled(false);
  w.frames(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.disable"}));
  g_calls.clear();
  r->setEnabled(true);
  w.frames(1);
  // Whether a fixed step falls into this frame depends on the time run so far, so those entries
  // are dropped and only the order of the rest is compared.
  std::erase(g_calls, "a.fixed");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.enable", "a.start", "a.update", "a.late"}));
}

TEST_F(Lifecycle, OnlyDefinedHooksAreListed) {
  const ClassInfo* plain = w.registry.find("Plain");
  const ClassInfo* upd = w.registry.find("UpdateOnly");
  EXPECT_EQ(plain->hooks, 0u);
  // hooks is a set of bits. Comparing for equality, not just testing the bit, shows that no hook
  // inherited from Component without an override is listed.
  EXPECT_EQ(upd->hooks, static_cast<uint32_t>(kHookUpdate));
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameAndHandlesReadNone) {
  GameObject* o = w->createObject("A");
  GameObject* child = w->createObject("B", o);
  auto* r = addRecorder(*child, "b");
  // One handle each for the destroyed object, its child and a component on that child: destroying
  // the parent must empty all three.
  Ref<GameObject> ho(o), hc(child);
  Ref<Recorder> hr(r);
  w.frames(1);
  g_calls.clear();
  w->destroy(o);
  EXPECT_TRUE(ho) << "still alive until the end of the frame";
  EXPECT_TRUE(o->destroyPending());
  w.frames(1);
  std::erase(g_calls, "b.fixed");
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hr);
  EXPECT_EQ(hr.get(), nullptr);
  // The component still gets the update and late update of its last frame; disable comes next and
  // destroy last. No start shows, since it ran in the frame before the log was cleared.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b.update", "b.late", "b.disable", "b.destroy"}));
  EXPECT_EQ(w->findObject("A"), nullptr);
}

// A handle has to tell the object it was made for from a later one stored in the same place;
// otherwise the handle to A would start to read B.
TEST_F(Lifecycle, DestroyedSlotReuseDoesNotReviveOldHandles) {
  GameObject* a = w->createObject("A");
  Ref<GameObject> ha(a);
  w->destroy(a);
  w.frames(1);
  GameObject* b = w->createObject("B");  // likely takes A's slot
  EXPECT_FALSE(ha);
  EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(Lifecycle, DestroyWithDelayUsesGameTime) {
  GameObject* a = w->createObject("A");
  Ref<GameObject> ha(a);
  // Looked at on both sides of the 0.5 s delay: alive after 0.45 s, gone after 0.55 s.
  w->destroy(a, 0.5f);
  w.seconds(0.45);
  EXPECT_TRUE(ha);
  w.seconds(0.1);
  EXPECT_FALSE(ha);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObject) {
  GameObject* o = w->createObject("A");
  auto* u = o->addComponent<UpdateOnly>();
  w.frames(1);
  w->destroy(u);
  EXPECT_EQ(o->getComponent<UpdateOnly>(), nullptr) << "a component being destroyed is not found";
  w.frames(1);
  EXPECT_EQ(o->components().size(), 0u);
  EXPECT_TRUE(Ref<GameObject>(o));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    void onUpdate() override {
      // The component is created inside addComponent, before the id is assigned, hence the "?" in
      // the first expectation. The done flag keeps later frames from adding more.
      if (!done) gameObject().addComponent<Recorder>()->id = "late";
      done = true;
    }
    bool done = false;
  };
  // A second world is needed because Spawner has to be registered along with the shared classes.
  // The fixture's own world is never stepped here, so it adds nothing to the log.
  test::TestWorld w2([](ClassRegistry& r) {
    registerAll(r);
    r.add<Spawner>("Spawner");
  });
  g_calls.clear();
  GameObject* o = w2->createObject("S");
  o->addComponent<Spawner>();
  w2.frames(1);
  // Created and enabled at once (with the default id), started the next frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"?.create", "?.enable"}));
  g_calls.clear();
  w2.frames(1);
  // The second frame also has its first fixed step due, at 0.02 s, so being at the front means
  // start ran ahead of it.
  EXPECT_EQ(g_calls.front(), "late.start");
}

// target is never set, so using it abandons onUpdate at that line, and after stays 0 as the proof.
struct Broken : Component {
  Ref<GameObject> target;
  int after = 0;
  void onUpdate() override {
    target->setName("x");  // empty reference: ends this call
    ++after;
  }
};

TEST(EmptyReference, LogsOneLineNamingClassAndCallAndFrameGoesOn) {
  test::TestWorld w([](ClassRegistry& r) {
    r.add<Broken>("Broken");
    r.add<UpdateOnly>("UpdateOnly");
  });
  GameObject* o = w->createObject("Thing");
  auto* b = o->addComponent<Broken>();
  // A healthy component on another object, whose counter shows that one abandoned call does not
  // stop the updates of others.
  auto* u = w->createObject("Other")->addComponent<UpdateOnly>();
  w.frames(1);
  EXPECT_EQ(b->after, 0);
  EXPECT_EQ(u->n, 1) << "the frame went on";
  // Stops the test here if the list is empty, as the checks below read its first entry.
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_NE(w.errors[0].find("Broken.onUpdate"), std::string::npos) << w.errors[0];
  EXPECT_NE(w.errors[0].find("empty reference to GameObject"), std::string::npos) << w.errors[0];
  EXPECT_NE(w.errors[0].find("\"Thing\""), std::string::npos) << w.errors[0];
}

}  // namespace

namespace {
Ref<GameObject> g_kept;  // as a shared static field of the game would hold one

// The handle lives longer than the world it points into. It must read as empty once that world is
// gone, and must stay so when a new world puts its first object where the old one may have been.
TEST(Handles, AStaticHandleOutlivingItsWorldReadsNone) {
  {
    test::TestWorld w;
    g_kept = Ref<GameObject>(w->createObject("A"));
    EXPECT_TRUE(g_kept);
  }
  EXPECT_FALSE(g_kept);
  test::TestWorld w2;  // likely reuses the pooled table
  w2->createObject("B");
  EXPECT_FALSE(g_kept);
}
}  // namespace

namespace {
TEST(Lookups, ObjectsAskedToBeDestroyedAreNotFound) {
  test::TestWorld w(registerAll);
  GameObject* a = w->createObject("Bank");
  a->addComponent<Plain>();
  a->setTag(Name("Item"));
  GameObject* b = w->createObject("Bank");
  b->addComponent<Plain>();
  // No frame runs after this, so the first object still exists while the look-ups are made. It
  // comes first in order, and they must pass over it at once: by name and type they give the
  // second object, and by tag nothing, as only the first has the tag.
  w->destroy(a);
  EXPECT_EQ(w->findObject("Bank"), b);
  EXPECT_EQ(w->findFirst<Plain>(), b->getComponent<Plain>());
  EXPECT_EQ(w->findWithTag(Name("Item")), nullptr);
  std::vector<Plain*> all;
  w->findAll(all);
  EXPECT_EQ(all.size(), 1u);
}
}  // namespace

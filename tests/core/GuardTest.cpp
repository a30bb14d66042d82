// The one guard around calls into game code: whatever a component's call or
// an engine system's step throws becomes one error line naming the call, and
// the frame goes on with everything else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "platform/core/NullRefError.h"
#include "support/TestWorld.h"
#include "support/ProcessTemp.h"

using namespace zirna;

namespace {

// Throws from component updates, system updates and scene-load calls, and compares the lines
// gathered in the test world's `errors` with the exact text expected. A test sets `g_throw` before
// it runs frames, and Thrower calls it on each update. Counters placed after the thrower show that
// the rest of the frame still ran.
std::function<void()> g_throw;

// `g_throw` must be set before the first frame, since calling an empty std::function throws an
// error of its own.
struct Thrower : Component {
  void onUpdate() override { g_throw(); }
};

struct Counter : Component {
  int n = 0;
  void onUpdate() override { ++n; }
};

// The step is counted before the throw, so `steps` shows how often the system was entered, not how
// often it finished.
struct ThrowingSystem : System {
  int steps = 0;
  void update(float) override {
    ++steps;
    throw std::runtime_error("no room");
  }
};

// Told of every new scene; the first one throws.
struct SceneTold : System {
  bool throws = false;
  int told = 0;
  void sceneLoaded(const nlohmann::ordered_json&) override {
    ++told;
    if (throws) throw std::runtime_error("bad block");
  }
};

void registerAll(ClassRegistry& r) {
  r.add<Thrower>("Thrower");
  r.add<Counter>("Counter");
}

// The three cases take different forms: a standard exception puts its text last, a NullRefError
// puts it first, and a thrown int has no text to show.
TEST(Guard, WhatAComponentThrowsIsOneLineAndTheFrameGoesOn) {
  struct Case {
    std::function<void()> raise;
    std::string line;
  } cases[] = {
      {[] { throw std::runtime_error("boom"); }, "error in Thrower.onUpdate on \"Room/A\": boom"},
      {[] { throw NullRefError("the Rigidbody is gone"); }, "the Rigidbody is gone in Thrower.onUpdate on \"Room/A\""},
      {[] { throw 7; }, "unknown error in Thrower.onUpdate on \"Room/A\""},
  };
  for (const Case& c : cases) {
    g_throw = c.raise;
    test::TestWorld w(registerAll);
    GameObject* room = w->createObject("Room");
    w->createObject("A", room)->addComponent<Thrower>();
    auto* after = w->createObject("B")->addComponent<Counter>();
    w.frames(3);
    // Three frames give three equal lines: a component that threw is called again on the next
    // frame and reported each time.
    EXPECT_EQ(w.errors, std::vector<std::string>(3, c.line));
    EXPECT_EQ(after->n, 3) << "the components after it still run";
  }
}

TEST(Guard, AnEngineSystemThatThrowsIsNamedAndStepsAgainNextFrame) {
  test::TestWorld w(registerAll);
  // The world takes ownership of the system, so the test keeps only a reference, valid while `w`
  // lives.
  auto& sys = static_cast<ThrowingSystem&>(w->addSystem(std::make_unique<ThrowingSystem>()));
  auto* counter = w->createObject("B")->addComponent<Counter>();
  w.frames(2);
  EXPECT_EQ(sys.steps, 2);
  EXPECT_EQ(counter->n, 2);
  EXPECT_EQ(w.errors, std::vector<std::string>(2, "error in ThrowingSystem.update: no room"));
}

TEST(Guard, ASystemThatThrowsOnANewSceneIsNamedAndTheSceneStillLoads) {
  const std::string dir = test::processTemp("guardscene").string();
  std::filesystem::create_directories(dir + "/scenes");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the scene is loaded.
  std::ofstream(dir + "/scenes/Plain.json") << R"({"objects": [{"name": "Floor", "components": [{"type": "Counter"}]}]})";
  test::TestWorld w(registerAll, dir);
  auto& first = static_cast<SceneTold&>(w->addSystem(std::make_unique<SceneTold>()));
  auto& second = static_cast<SceneTold&>(w->addSystem(std::make_unique<SceneTold>()));
  first.throws = true;
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("Plain", err)) << err;
  EXPECT_EQ(w.errors, std::vector<std::string>{"error in SceneTold.sceneLoaded: bad block"});
  EXPECT_EQ(second.told, 1) << "the systems after it are still told";
  EXPECT_EQ(w->activeScene(), "Plain");
  GameObject* floor = w->findObject("Floor");
  ASSERT_NE(floor, nullptr);
  w.frames(1);
  // One frame after the load the count is 1, so the objects from the scene file are running and
  // not merely present.
  EXPECT_EQ(floor->getComponent<Counter>()->n, 1);
  std::filesystem::remove_all(dir);
}

}  // namespace

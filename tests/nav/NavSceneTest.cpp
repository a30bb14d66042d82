// Navigation from scene files: the mesh is built once the scene's objects
// are active, with the scene's settings; bad settings are named.
#include "NavFixture.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/scene/AssetLibrary.h"

using namespace zirna;
using test::NavFixture;

namespace {

// Sends its agent somewhere as soon as it is enabled, while the scene is still being set up.
struct GoTo : Component {
  Vec3 target{0.0f};
  bool accepted = false;
  // The result is kept rather than checked here, because this runs while the scene is still
  // loading and the test can only look at it afterwards. The object must carry a NavAgent too,
  // since the pointer is used as it comes.
  void onEnable() override { accepted = getComponent<NavAgent>()->setDestination(target); }
};

// Adds GoTo to the navigation test classes under the name given here. Only target is registered as
// a field; accepted is written by onEnable alone.
void registerScene(ClassRegistry& r) {
  test::registerNavTestClasses(r);
  r.add<GoTo>("GoTo").field("target", &GoTo::target);
}

}  // namespace

TEST(NavScene, BuildsOnTheFirstFrameWithTheSceneSettings) {
  test::TestWorld w(registerScene, ZIRNA_TEST_DIR "/nav/fixtures");
  // The navigation system has to be in the world before the load, so that the scene's settings
  // have somewhere to go.
  auto* nav = static_cast<NavWorld*>(&w->addSystem(std::make_unique<NavWorld>(*w)));
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("navroom", err)) << err;
  EXPECT_FALSE(nav->hasNavMesh());  // not before every object of the scene is in place
  NavAgent* a = w->findObject("Walker")->getComponent<NavAgent>();
  // The destination was given while there was no mesh at all. It is accepted anyway and has to be
  // kept until the path can be worked out after the first frame.
  EXPECT_TRUE(w->findObject("Walker")->getComponent<GoTo>()->accepted);
  // The settings are in place as soon as the load returns, one frame ahead of the mesh that is
  // built with them.
  EXPECT_NEAR(nav->settings().agentRadius, 0.3f, 1e-6f);
  EXPECT_NEAR(nav->settings().cellSize, 0.15f, 1e-6f);

  w.frames(1);
  ASSERT_TRUE(nav->hasNavMesh());
  ASSERT_TRUE(a->isOnNavMesh());
  // The door in the wall is 1 wide: open to an agent of radius 0.3, so the
  // way is straight through it.
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
  EXPECT_LT(a->remainingDistance(), 10.5f);
  // Stops early once the agent is within its stopping distance. The limit of 300 frames keeps a
  // stuck agent from looping forever; the distance and position checks below then fail.
  for (int i = 0; i < 60 * 5 && a->remainingDistance() > a->stoppingDistance; ++i) w.frames(1);
  EXPECT_LE(a->remainingDistance(), 0.5f);
  EXPECT_GT(a->transform().position().z, 4.0f);
  // The message after << is evaluated only when the check fails, so errors[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(w.errors.empty()) << w.errors[0];
}

TEST(NavScene, BadSettingsRefuseTheSceneWithFileAndPlace) {
  test::TestWorld w(registerScene, ZIRNA_TEST_DIR "/nav/fixtures");
  auto* nav = static_cast<NavWorld*>(&w->addSystem(std::make_unique<NavWorld>(*w)));
  std::string err;
  ASSERT_FALSE(w->loadSceneNow("badnav", err));
  // The text is the scene file's path, then the place of the value inside the file, then the
  // accepted range. It comes back through err, and the world's own error list stays empty.
  EXPECT_EQ(err, w->assets().scenePath("badnav") + ": /settings/navigation/agentRadius: expected a number from 0 to 10");
  EXPECT_TRUE(w.errors.empty());
  EXPECT_EQ(w->objectCount(), 0u);
  EXPECT_EQ(nav->settings().agentRadius, 0.5f);
  EXPECT_NEAR(nav->settings().cellSize, 0.1f, 1e-6f) << "nothing of the refused block is taken";
}

TEST(NavScene, SettingsBlockIsChecked) {
  using Json = nlohmann::ordered_json;
  struct Case {
    const char* block;
    const char* error;  // empty: accepted
  };
  // Each refused row holds one fault, so exactly one message is expected. 1e39 is a valid double
  // but is beyond the largest float, about 3.4e38. In the row with min and max both 0 on x, equal
  // ends are refused as well as reversed ones.
  const Case cases[] = {
      {R"({"agentRadius": 0.3, "agentHeight": 1.8, "agentClimb": 0.3, "agentSlope": 40, "cellSize": 0.2,
           "cellHeight": 0.05, "tileSize": 32, "maxAgents": 600, "bounds": {"min": [-5, -1, -5], "max": [5, 4, 5]}})",
       ""},
      {R"({"cellSize": 0})", "N/cellSize: expected a number from 0.02 to 2"},
      {R"({"tileSize": 3.5})", "N/tileSize: expected a whole number from 16 to 512"},
      {R"({"maxAgents": 0})", "N/maxAgents: expected a whole number from 1 to 8192"},
      {R"({"agentSlope": 90})", "N/agentSlope: expected a number from 0 to 89"},
      {R"({"bounds": [0, 1]})", "N/bounds: expected {\"min\": [x, y, z], \"max\": [x, y, z]} (each within ±100000)"},
      {R"({"bounds": {"min": [0, 0, 0], "max": [1, 1e39, 1]}})",
       "N/bounds: expected {\"min\": [x, y, z], \"max\": [x, y, z]} (each within ±100000)"},
      {R"({"bounds": {"min": [0, 0, 0], "max": [0, 1, 1]}})", "N/bounds: min must be below max on every axis"},
      {R"({"agentSpeed": 1})",
       "N/agentSpeed: unknown key (expected agentRadius, agentHeight, agentClimb, agentSlope, "
       "cellSize, cellHeight, tileSize, maxAgents, bounds)"},
      {R"(5)", "N: expected an object of navigation settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    std::vector<std::string> errors;
    NavSettings s = NavSettings::fromJson(Json::parse(c.block), "N", errors);
    if (*c.error) {
      // An assertion, because the next line reads errors[0]. A failure here leaves the whole test,
      // so the rows after it are not run.
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], c.error);
    } else {
      EXPECT_TRUE(errors.empty()) << errors[0];
      // These are the values of the one accepted row. Another accepted row would need the same
      // values or checks of its own.
      EXPECT_EQ(s.tileSize, 32);
      EXPECT_EQ(s.maxAgents, 600);
      EXPECT_TRUE(s.hasBounds);
      EXPECT_EQ(s.boundsMax, Vec3(5.0f, 4.0f, 5.0f));
      EXPECT_NEAR(s.cellHeight, 0.05f, 1e-6f);
    }
  }
}

TEST(NavScene, BoundsLeaveOutWhatLiesBeyond) {
  NavFixture f;
  f.floor("Ground", Vec3(0.0f), 0.0f, Vec2(20.0f, 20.0f));
  NavSettings s;
  s.hasBounds = true;
  s.boundsMin = Vec3(-10.0f, -1.0f, -10.0f);
  s.boundsMax = Vec3(0.0f, 3.0f, 10.0f);
  // The settings go in before the rebuild, which is what applies the bounds to the mesh.
  f.nav->setSettings(s);
  ASSERT_TRUE(f.nav->rebuild());
  Vec3 p;
  // The two points mirror each other across x 0, where the bounds end. The search distance of 0.5
  // is far less than the 5 units from the second point to that edge, so it cannot be answered with
  // a spot on the kept half.
  EXPECT_TRUE(f.nav->samplePosition(Vec3(-5.0f, 0.0f, 0.0f), 0.5f, p));
  EXPECT_FALSE(f.nav->samplePosition(Vec3(5.0f, 0.0f, 0.0f), 0.5f, p));
}

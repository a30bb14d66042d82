// Numbers that would break the physics engine are refused where they are
// read, and what still reaches outside the world is left out of it.
#include <filesystem>
#include <fstream>

#include "physics/PhysicsFixture.h"

namespace zirna::test {
namespace {

// Writes a scene holding one object per case, loads it and compares the start of the error with
// the file path plus the expected place. The last case has no expected text, because it must load.
TEST(PhysicsRange, SceneValuesOutsideTheWorldAreRefusedWithThePlace) {
  struct Case {
    const char* object;  // one object of the scene
    const char* expect;  // what follows the file name
  };
  // The values probe different stages of reading. 1e30 fits a float but exceeds the limits, while
  // 1e39 is beyond the largest float, about 3.4e38. 4294967297 is 2^32 + 1 and would turn into a
  // valid direction of 1 if cut to 32 bits, so the range has to be checked before narrowing.
  const Case cases[] = {
      {R"({"name": "A", "position": [1e30, 1e30, 1e30], "components": [{"type": "BoxCollider"}]})",
       "/objects/0/position: expected [x, y, z] (each within ±100000)"},
      {R"({"name": "A", "position": [0, 1e39, 0]})", "/objects/0/position: expected [x, y, z]"},
      {R"({"name": "A", "scale": [1, 1e5, 1]})", "/objects/0/scale: expected [x, y, z] (each within ±10000)"},
      {R"({"name": "A", "rotation": [0, 1e30, 0]})", "/objects/0/rotation: expected Euler angles"},
      {R"({"name": "A", "components": [{"type": "BoxCollider", "fields": {"size": [1e30, 1, 1]}}]})",
       "/objects/0/components/0/fields/size: expected a number from 0 to 10000"},
      {R"({"name": "A", "components": [{"type": "BoxCollider", "fields": {"size": [1e39, 1, 1]}}]})",
       "/objects/0/components/0/fields/size: expected a number from 0 to 10000"},
      {R"({"name": "A", "components": [{"type": "BoxCollider", "fields": {"center": [0, -1e6, 0]}}]})",
       "/objects/0/components/0/fields/center: expected a number from -100000 to 100000"},
      {R"({"name": "A", "components": [{"type": "SphereCollider", "fields": {"radius": 1e30}}]})",
       "/objects/0/components/0/fields/radius: expected a number from 0 to 10000"},
      {R"({"name": "A", "components": [{"type": "CapsuleCollider", "fields": {"radius": 1e30}}]})",
       "/objects/0/components/0/fields/radius: expected a number from 0 to 10000"},
      {R"({"name": "A", "components": [{"type": "CapsuleCollider", "fields": {"height": -1}}]})",
       "/objects/0/components/0/fields/height: expected a number from 0 to 10000"},
      {R"({"name": "A", "components": [{"type": "CapsuleCollider", "fields": {"direction": -1}}]})",
       "/objects/0/components/0/fields/direction: expected a number from 0 to 2"},
      {R"({"name": "A", "components": [{"type": "CapsuleCollider", "fields": {"direction": 2147483647}}]})",
       "/objects/0/components/0/fields/direction: expected a number from 0 to 2"},
      {R"({"name": "A", "components": [{"type": "CapsuleCollider", "fields": {"direction": 4294967297}}]})",
       "/objects/0/components/0/fields/direction: expected a number from 0 to 2"},
      {R"({"name": "A", "components": [{"type": "Rigidbody", "fields": {"mass": 0}}]})",
       "/objects/0/components/0/fields/mass: expected a number from 1e-06 to 1000000"},
      {R"({"name": "A", "components": [{"type": "Rigidbody", "fields": {"drag": 1e39}}]})",
       "/objects/0/components/0/fields/drag: expected a number from 0 to 10000"},
      {R"({"name": "A", "position": [0, 100000, 0], "scale": [10000, 10000, 10000], "components": [{"type": "CapsuleCollider", "fields": {"direction": 2, "radius": 10000}}]})",
       ""},
  };
  const std::string dir = ::testing::TempDir() + "/physicsrange";
  std::filesystem::create_directories(dir + "/scenes");
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the load. Each case overwrites the file of the one before.
    std::ofstream(dir + "/scenes/Far.json") << R"({"format": "zirna-scene/1", "objects": [)" << c.object << "]}";
    // A new world per case keeps errors and objects from carrying over into the counts below.
    TestWorld w(registerForTests, dir);
    w->addSystem(std::make_unique<PhysicsWorld>(*w));
    std::string err;
    bool ok = w->loadSceneNow("Far", err);
    // Each field here is within its own limit, but a radius of 10000 under a scale of 10000 gives
    // 100,000,000, so only the combined shape can be found too large.
    if (!*c.expect) {
      // Loads, but its world-space shape is far past the engine's bound:
      // it collides with nothing and says so once.
      ASSERT_TRUE(ok) << err;
      // Several frames, so that a message repeated on each step would show up in the count.
      w.frames(3);
      ASSERT_EQ(w.errors.size(), 1u);
      EXPECT_NE(w.errors[0].find("CapsuleCollider on \"A\" reaches outside the world"), std::string::npos) << w.errors[0];
      continue;
    }
    EXPECT_FALSE(ok) << c.object;
    // rfind from position 0 only matches at the start, so a case may leave out the tail of the
    // message.
    EXPECT_EQ(err.rfind(dir + "/scenes/Far.json: " + c.expect, 0), 0u) << err;
    // A refused scene leaves no half-built objects behind.
    EXPECT_EQ(w->objectCount(), 0u);
  }
}

// Covers positions set by code, which do not pass through the scene reader's limits: the body
// drops out of the simulation, keeps its place and joins in again once it is moved back.
TEST_F(PhysicsFixture, ABodyOutsideTheWorldIsLeftOutUntilItIsBack) {
  floor();
  GameObject* crate = box("Crate", Vec3(0, 2, 0), Vec3(1, 1, 1), true);
  w.frames(2);
  crate->transform().setPosition(Vec3(0, 1e30f, 0));
  w.frames(3);
  ASSERT_EQ(w.errors.size(), 1u) << "said once: " << w.errors.front() << " / " << w.errors.back();
  EXPECT_NE(w.errors[0].find("Rigidbody on \"Crate\" reaches outside the world"), std::string::npos) << w.errors[0];
  // Compared exactly, since a body left out must not have its position written back by physics.
  EXPECT_EQ(crate->transform().position().y, 1e30f) << "left where it was put";
  crate->transform().setPosition(Vec3(0, 2, 0));
  w.seconds(2);
  // Resting height is half the crate's size of 1 above a floor top at 0.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "falls onto the floor again";
  EXPECT_EQ(w.errors.size(), 1u);
}

}  // namespace
}  // namespace zirna::test

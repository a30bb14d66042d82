// The navigation mesh built from boxes: where there is floor, where there
// is none, and paths and rays over it.
#include "NavFixture.h"

using namespace zirna;
using test::NavFixture;

namespace {

// Ground 20 x 20 with its top at y = 0, and a wall across the middle from x = -6 to 6.
void wallRoom(NavFixture& f) {
  f.floor("Ground", Vec3(0.0f), 0.0f, Vec2(20.0f, 20.0f));
  f.box("Wall", Vec3(0.0f, 1.5f, 0.0f), Vec3(12.0f, 3.0f, 0.4f));
}

}  // namespace

TEST(NavMesh, FloorFacesUpHoweverTheSlabIsPlaced) {
  struct Case {
    const char* name;
    Vec3 scale;
    float yaw;
  };
  const Case cases[] = {{"plain", Vec3(1.0f), 0.0f}, {"yawed", Vec3(1.0f), 30.0f}, {"mirrored", Vec3(-1.0f, 1.0f, 1.0f), 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavFixture f;
    GameObject* g = f.box("Ground", Vec3(0.0f, -0.1f, 0.0f), Vec3(10.0f, 0.2f, 10.0f), true, c.yaw);
    g->transform().setLocalScale(c.scale);
    ASSERT_TRUE(f.nav->rebuild());
    Vec3 p;
    ASSERT_TRUE(f.nav->samplePosition(Vec3(1.0f, 0.5f, 1.0f), 1.0f, p));
    EXPECT_NEAR(p.y, 0.0f, 0.02f);
    EXPECT_NEAR(NavFixture::flat(p, Vec3(1.0f, 0.0f, 1.0f)), 0.0f, 0.01f);
    // Nothing under the slab: its underside is not walked on.
    EXPECT_FALSE(f.nav->samplePosition(Vec3(1.0f, -0.5f, 1.0f), 0.3f, p));
    EXPECT_TRUE(f.w.errors.empty());
  }
}

TEST(NavMesh, SolidShapesHaveNoFloorInsideAndObstaclesAreCutOut) {
  NavFixture f;
  f.floor("Ground", Vec3(0.0f), 0.0f, Vec2(20.0f, 20.0f));
  f.box("Pillar", Vec3(-5.0f, 1.5f, 5.0f), Vec3(3.0f, 3.0f, 3.0f));
  f.box("Table", Vec3(5.0f, 0.4f, -5.0f), Vec3(2.0f, 0.8f, 2.0f), false);
  ASSERT_TRUE(f.nav->rebuild());
  Vec3 p;
  // The ground inside the pillar is no floor; its top is (an island).
  EXPECT_FALSE(f.nav->samplePosition(Vec3(-5.0f, 0.0f, 5.0f), 1.0f, p));
  ASSERT_TRUE(f.nav->samplePosition(Vec3(-5.0f, 3.2f, 5.0f), 0.5f, p));
  EXPECT_NEAR(p.y, 3.0f, 0.02f);
  // Neither the floor under the table nor its top: the nearest floor lies
  // an agent's radius beyond its edge.
  EXPECT_FALSE(f.nav->samplePosition(Vec3(5.0f, 0.0f, -5.0f), 0.9f, p));
  EXPECT_FALSE(f.nav->samplePosition(Vec3(5.0f, 0.8f, -5.0f), 0.9f, p));
  ASSERT_TRUE(f.nav->samplePosition(Vec3(5.0f, 0.0f, -5.0f), 3.0f, p));
  EXPECT_GE(std::max(std::abs(p.x - 5.0f), std::abs(p.z + 5.0f)), 1.0f + 0.5f - 0.11f);
  EXPECT_NEAR(p.y, 0.0f, 0.02f);
}

TEST(NavMesh, PathsGoAroundWallsAndUpStairs) {
  NavFixture f;
  wallRoom(f);
  // An upper floor (top at y = 3) over x 0..10 beyond the wall's end, and a
  // flight of 15 steps of 0.2 by 0.3 leading up to it along +x.
  f.floor("Upper", Vec3(5.0f, 0.0f, 6.0f), 3.0f, Vec2(10.0f, 8.0f));
  for (int i = 1; i <= 15; ++i) {
    float top = 0.2f * static_cast<float>(i);
    f.box("Step" + std::to_string(i), Vec3(-4.5f + 0.3f * (static_cast<float>(i) - 0.5f), top * 0.5f, 8.5f),
          Vec3(0.3f, top, 3.0f));
  }
  ASSERT_TRUE(f.nav->rebuild());
  EXPECT_GT(f.nav->buildStats().tiles, 1);  // the room spans several tiles

  NavPath path;
  const Vec3 from(0.0f, 0.0f, -5.0f), to(0.0f, 0.0f, 5.0f);
  ASSERT_TRUE(f.nav->findPath(from, to, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  // Round an end of the wall, 6 to either side: about 2 * sqrt(6.5^2 + 5^2).
  EXPECT_GT(path.length(), 15.5f);
  EXPECT_LT(path.length(), 17.5f);
  for (const Vec3& c : path.corners)
    EXPECT_FALSE(std::abs(c.x) < 6.0f && std::abs(c.z) < 0.5f) << "corner in the wall at " << c.x << ", " << c.z;

  // Up the stairs: the path climbs from the ground to the upper floor.
  const Vec3 upstairs(6.0f, 3.0f, 6.0f);
  ASSERT_TRUE(f.nav->findPath(Vec3(-8.0f, 0.0f, 3.0f), upstairs, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_NEAR(path.corners.back().y, 3.0f, 0.02f);
  EXPECT_GT(path.length(), glm::length(upstairs - Vec3(-8.0f, 0.0f, 3.0f)));
  // The ground under the upper floor is still floor (2.8 of headroom).
  Vec3 p;
  ASSERT_TRUE(f.nav->samplePosition(Vec3(5.0f, 0.5f, 6.0f), 1.0f, p));
  EXPECT_NEAR(p.y, 0.0f, 0.02f);
  EXPECT_LT(f.nav->pathLength(Vec3(5.0f, 0.0f, 6.0f), upstairs), 40.0f);
}

TEST(NavMesh, TilesBuiltOnManyThreadsMakeTheSameMesh) {
  // The walled room with stairs up to a floor, in tiles of 3.2: 7 x 7 tiles.
  auto build = [](int threads, float wallX) {
    NavFixture f;
    NavSettings s;
    s.tileSize = 32;
    f.nav->setSettings(s);
    f.nav->setBuildThreads(threads);
    f.floor("Ground", Vec3(0.0f), 0.0f, Vec2(20.0f, 20.0f));
    f.box("Wall", Vec3(wallX, 1.5f, 0.0f), Vec3(12.0f, 3.0f, 0.4f));
    f.floor("Upper", Vec3(5.0f, 0.0f, 6.0f), 3.0f, Vec2(10.0f, 8.0f));
    for (int i = 1; i <= 15; ++i) {
      const float top = 0.2f * static_cast<float>(i);
      f.box("Step" + std::to_string(i), Vec3(-4.5f + 0.3f * (static_cast<float>(i) - 0.5f), top * 0.5f, 8.5f),
            Vec3(0.3f, top, 3.0f));
    }
    EXPECT_TRUE(f.nav->rebuild());
    EXPECT_TRUE(f.w.errors.empty());
    NavBuildStats st = f.nav->buildStats();
    st.milliseconds = f.nav->pathLength(Vec3(0.0f, 0.0f, -5.0f), Vec3(5.0f, 3.0f, 6.0f));  // compared as well
    return st;
  };
  const NavBuildStats one = build(1, 0.0f);
  EXPECT_EQ(one.threads, 1);
  EXPECT_EQ(one.tilesX * one.tilesZ, 49);
  EXPECT_GT(one.tiles, 40);
  EXPECT_TRUE(std::isfinite(one.milliseconds));
  for (int threads : {2, 3, 8, 64}) {
    SCOPED_TRACE(threads);
    const NavBuildStats many = build(threads, 0.0f);
    EXPECT_EQ(many.threads, std::min(threads, 49));
    EXPECT_EQ(many.tiles, one.tiles);
    EXPECT_EQ(many.polygons, one.polygons);
    EXPECT_EQ(many.digest, one.digest);
    EXPECT_EQ(many.milliseconds, one.milliseconds);
  }
  // The digest tells meshes apart: the wall a little to the side.
  EXPECT_NE(build(4, 1.0f).digest, one.digest);
}

TEST(NavMesh, RaysStopAtTheEdgeOfTheFloor) {
  NavFixture f;
  wallRoom(f);
  ASSERT_TRUE(f.nav->rebuild());
  NavHit hit;
  EXPECT_TRUE(f.nav->raycast(Vec3(0.0f, 0.0f, -5.0f), Vec3(0.0f, 0.0f, 5.0f), hit));
  EXPECT_NEAR(hit.position.z, -0.2f - 0.5f, 0.15f);  // the wall's face, less the agent's radius
  EXPECT_NEAR(hit.distance, 5.0f - 0.7f, 0.15f);
  EXPECT_GT(std::abs(hit.normal.z), 0.9f);
  EXPECT_FALSE(f.nav->raycast(Vec3(-3.0f, 0.0f, -5.0f), Vec3(3.0f, 0.0f, -5.0f), hit));
  EXPECT_NEAR(hit.position.x, 3.0f, 1e-3f);
}

TEST(NavMesh, NothingToWalkOn) {
  NavFixture f;
  EXPECT_FALSE(f.nav->rebuild());
  EXPECT_FALSE(f.nav->hasNavMesh());
  Vec3 p;
  EXPECT_FALSE(f.nav->samplePosition(Vec3(0.0f), 100.0f, p));
  NavPath path;
  EXPECT_FALSE(f.nav->findPath(Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), path));
  EXPECT_TRUE(std::isinf(f.nav->pathLength(Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f))));

  // A surface without a mesh is named and left out.
  GameObject* o = f.w->createObject("Rug");
  o->addComponent<NavSurface>();
  EXPECT_FALSE(f.nav->rebuild());
  ASSERT_EQ(f.w.errors.size(), 1u);
  EXPECT_NE(f.w.errors[0].find("\"Rug\" has no MeshFilter"), std::string::npos) << f.w.errors[0];
}

TEST(NavMesh, AHugeFloorIsRefusedWithOneLineAtOnce) {
  // A million metres square: 78125 x 78125 tiles, more than an int holds when multiplied.
  NavFixture f;
  f.floor("Ground", Vec3(0.0f), 0.0f, Vec2(1.0e6f, 1.0e6f));
  EXPECT_FALSE(f.nav->rebuild());
  ASSERT_EQ(f.w.errors.size(), 1u);
  EXPECT_NE(f.w.errors[0].find("navigation area too large: 78125 x 78125 tiles"), std::string::npos) << f.w.errors[0];
}

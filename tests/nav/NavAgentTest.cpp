// Agents walking the mesh: around walls, to the nearest point they can
// reach, turning at their own speed, appearing and disappearing at run time.
#include <set>

#include "NavFixture.h"

using namespace zirna;
using test::NavFixture;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

void wallRoom(NavFixture& f) {
  f.floor("Ground", Vec3(0.0f), 0.0f, Vec2(20.0f, 20.0f));
  f.box("Wall", Vec3(0.0f, 1.5f, 0.0f), Vec3(12.0f, 3.0f, 0.4f));
}

}  // namespace

TEST(NavAgent, WalksAroundAWallAndStopsAtItsStoppingDistance) {
  NavFixture f;
  wallRoom(f);
  ASSERT_TRUE(f.nav->rebuild());
  NavAgent* a = f.agent("Walker", Vec3(0.0f, 0.0f, -5.0f), [](NavAgent& a) { a.stoppingDistance = 0.5f; });
  ASSERT_TRUE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath());
  EXPECT_TRUE(std::isinf(a->remainingDistance()));

  const Vec3 goal(0.0f, 0.0f, 5.0f);
  ASSERT_TRUE(a->setDestination(goal));
  EXPECT_TRUE(a->hasPath());
  EXPECT_FALSE(a->pathPending());
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
  // Planned at once: the whole way round is known before the first step.
  const float first = a->remainingDistance();
  EXPECT_GT(first, glm::length(goal - NavFixture::pos(a)) + 4.0f);
  EXPECT_NEAR(first, f.nav->pathLength(NavFixture::pos(a), goal), 0.05f);

  float last = first, slowest = 0.0f;
  int frames = 0;
  bool crossed = false;
  const bool arrived = f.walk(a, 15.0f, [&] {
    ++frames;
    const Vec3 p = NavFixture::pos(a);
    crossed = crossed || (std::abs(p.x) < 6.0f && std::abs(p.z) < 0.2f + 0.3f);
    const float r = a->remainingDistance();
    EXPECT_LE(r, last + 0.02f) << "frame " << frames;
    slowest = std::max(slowest, r - last);
    last = r;
    EXPECT_LE(glm::length(a->velocity()), a->speed + 1e-3f);
  });
  ASSERT_TRUE(arrived) << "remaining " << a->remainingDistance();
  EXPECT_FALSE(crossed) << "walked through the wall";
  EXPECT_LE(a->remainingDistance(), a->stoppingDistance);
  EXPECT_NEAR(NavFixture::flat(NavFixture::pos(a), goal), a->stoppingDistance, 0.15f);
  EXPECT_NEAR(NavFixture::pos(a).y, 0.0f, 0.02f);
  // At 3.5 units/s the way round takes well under 10 s, and the agent stays stopped.
  EXPECT_LT(frames, 600);
  const Vec3 stopped = NavFixture::pos(a);
  f.w.frames(30);
  EXPECT_LT(glm::length(NavFixture::pos(a) - stopped), 0.01f);
  EXPECT_TRUE(a->hasPath());
  EXPECT_TRUE(f.w.errors.empty());
}

// The quick "within d" answer agrees with the measured remaining distance,
// for paths with more corners than it first looks at and for short ones.
TEST(NavAgent, RemainingWithinAgreesWithTheRemainingDistance) {
  NavFixture f;
  // A zig-zag: round the east end of one wall, then the west end of the next.
  f.floor("Ground", Vec3(0.0f), 0.0f, Vec2(20.0f, 20.0f));
  f.box("WallA", Vec3(-2.0f, 1.5f, -2.0f), Vec3(16.0f, 3.0f, 0.4f));
  f.box("WallB", Vec3(2.0f, 1.5f, 2.0f), Vec3(16.0f, 3.0f, 0.4f));
  ASSERT_TRUE(f.nav->rebuild());
  NavAgent* a = f.agent("Walker", Vec3(-1.0f, 0.0f, -5.0f), [](NavAgent& a) { a.stoppingDistance = 0.2f; });
  NavPath path;
  ASSERT_TRUE(f.nav->findPath(NavFixture::pos(a), Vec3(1.0f, 0.0f, 6.0f), path));
  ASSERT_GE(path.corners.size(), 6u) << "more corners than the first look takes";
  EXPECT_FALSE(a->remainingWithin(1e9f)) << "no path yet";
  ASSERT_TRUE(a->setDestination(Vec3(1.0f, 0.0f, 6.0f)));
  const float ds[] = {0.0f, 0.3f, 1.2f, 2.5f, 5.0f, 8.0f, 12.0f, 30.0f};
  int frame = 0, near = 0, far = 0;
  f.walk(a, 15.0f, [&] {
    // One question a frame, asked before anything measured the path this frame.
    const float d = ds[frame++ % 8];
    const bool within = a->remainingWithin(d);
    const float r = a->remainingDistance();
    EXPECT_EQ(within, r <= d) << "frame " << frame << ": " << r << " within " << d;
    (within ? near : far)++;
  });
  EXPECT_GT(near, 10);
  EXPECT_GT(far, 10);
}

TEST(NavAgent, UnreachableDestinationLeadsToTheNearestReachablePoint) {
  struct Case {
    const char* name;
    Vec3 goal;
    bool accepted;
    Vec3 expectNear;  // where the agent should end up (x, z)
    float within;
  };
  const Case cases[] = {
      // The top of a block 3 wide and 3 high: the agent ends at its foot, an
      // agent's radius out (2 from the middle, 2.8 at a corner).
      {"island", Vec3(8.0f, 3.0f, -8.0f), true, Vec3(8.0f, 0.0f, -8.0f), 3.0f},
      // In the air beyond the edge of the ground: the nearest edge.
      {"off the mesh", Vec3(16.0f, 1.0f, 5.0f), true, Vec3(9.5f, 0.0f, 5.0f), 0.4f},
      // Too far from any floor: refused, the agent stays.
      {"far away", Vec3(0.0f, 0.0f, 200.0f), false, Vec3(-4.0f, 0.0f, -5.0f), 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavFixture f;
    wallRoom(f);
    f.box("Block", Vec3(8.0f, 1.5f, -8.0f), Vec3(3.0f, 3.0f, 3.0f));
    ASSERT_TRUE(f.nav->rebuild());
    NavAgent* a = f.agent("Walker", Vec3(-4.0f, 0.0f, -5.0f));
    ASSERT_EQ(a->setDestination(c.goal), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(a->pathStatus(), c.name == std::string("island") ? NavPathStatus::Partial : NavPathStatus::Complete);
      EXPECT_TRUE(f.walk(a, 15.0f));
      EXPECT_LE(a->remainingDistance(), a->stoppingDistance);
    } else {
      EXPECT_FALSE(a->hasPath());
      f.w.frames(30);
    }
    EXPECT_LE(NavFixture::flat(NavFixture::pos(a), c.expectNear), c.within);
    EXPECT_NEAR(NavFixture::pos(a).y, 0.0f, 0.02f);
  }
}

TEST(NavAgent, RemainingDistanceShrinksWhileChasingAMovingTarget) {
  NavFixture f;
  wallRoom(f);
  ASSERT_TRUE(f.nav->rebuild());
  NavAgent* a = f.agent("Chaser", Vec3(-8.0f, 0.0f, -8.0f), [](NavAgent& a) { a.stoppingDistance = 1.0f; });
  // The target walks at 2 units/s from one side of the wall round to the other.
  GameObject* target = f.w->createObject("Target");
  const Vec3 route[] = {Vec3(-8.0f, 1.0f, 6.0f), Vec3(8.0f, 1.0f, 6.0f), Vec3(8.0f, 1.0f, -6.0f), Vec3(3.0f, 1.0f, -6.0f)};
  Vec3 t = route[0];
  size_t leg = 1;
  for (int i = 0; i < 60 * 25 && leg < 4; ++i) {
    Vec3 d = route[leg] - t;
    float step = 2.0f / 60.0f;
    if (glm::length(d) <= step) {
      t = route[leg++];
    } else {
      t += glm::normalize(d) * step;
    }
    target->transform().setPosition(t);
    ASSERT_TRUE(a->setDestination(target->transform().position()));
    f.w.frames(1);
  }
  ASSERT_EQ(leg, 4u);
  // The target stands still now: the chaser closes in and stops.
  ASSERT_TRUE(f.walk(a, 10.0f));
  EXPECT_LE(a->remainingDistance(), 1.0f);
  EXPECT_NEAR(a->remainingDistance(), std::max(0.0f, f.nav->pathLength(NavFixture::pos(a), t)), 0.3f);
  // And the path it followed is as short as a fresh plan.
  a->warp(Vec3(-8.0f, 0.0f, 8.0f));
  ASSERT_TRUE(a->setDestination(t));
  EXPECT_NEAR(a->remainingDistance(), f.nav->pathLength(Vec3(-8.0f, 0.0f, 8.0f), t), 0.05f);
}

TEST(NavAgent, TurnsTowardWhereItWalksAtItsAngularSpeed) {
  NavFixture f;
  f.floor("Ground", Vec3(0.0f), 0.0f, Vec2(30.0f, 30.0f));
  ASSERT_TRUE(f.nav->rebuild());
  // Facing +z, sent 20 units behind itself, turning 90 degrees a second.
  NavAgent* a = f.agent("Turner", Vec3(0.0f, 0.0f, 10.0f), [](NavAgent& a) { a.angularSpeed = 90.0f; });
  ASSERT_TRUE(a->setDestination(Vec3(0.0f, 0.0f, -10.0f)));
  float prev = NavFixture::yaw(a);
  EXPECT_NEAR(prev, 0.0f, 1e-3f);
  float turned = 0.0f;
  for (int i = 0; i < 150; ++i) {
    f.w.frames(1);
    const float y = NavFixture::yaw(a);
    const float step = std::abs(std::remainder(y - prev, 360.0f));
    EXPECT_LE(step, 90.0f / 60.0f + 1e-3f) << "frame " << i;
    turned += step;
    prev = y;
  }
  // 2.5 s at 90 degrees a second: turned round (180) and then held its heading.
  EXPECT_NEAR(turned, 180.0f, 2.0f);
  EXPECT_NEAR(std::abs(NavFixture::yaw(a)), 180.0f, 2.0f);
  // It walked while it turned: the transform follows the agent.
  EXPECT_LT(NavFixture::pos(a).z, 5.0f);
}

TEST(NavAgent, AgentsComeAndGoAtRunTime) {
  NavFixture f;
  wallRoom(f);
  NavSettings s;
  s.maxAgents = 8;
  f.nav->setSettings(s);
  ASSERT_TRUE(f.nav->rebuild());
  ASSERT_EQ(f.nav->crowdCapacity(), 8);

  std::vector<NavAgent*> agents;
  for (int i = 0; i < 6; ++i) {
    agents.push_back(f.agent("Enemy" + std::to_string(i), Vec3(-8.0f + 2.0f * static_cast<float>(i), 0.0f, -6.0f)));
    ASSERT_TRUE(agents.back()->setDestination(Vec3(0.0f, 0.0f, 6.0f)));
  }
  f.w.frames(30);
  // Three are removed in the middle of their walk; their slots are given out again.
  std::set<int> freed;
  for (int i = 0; i < 3; ++i) {
    freed.insert(agents[static_cast<size_t>(i)]->crowdSlot());
    f.w->destroy(&agents[static_cast<size_t>(i)]->gameObject());
  }
  f.w.frames(1);
  EXPECT_EQ(f.nav->agentCount(), 3u);
  EXPECT_EQ(f.nav->crowdAgentsInUse(), 3);
  for (int i = 0; i < 3; ++i) {
    NavAgent* b = f.agent("Late" + std::to_string(i), Vec3(-8.0f, 0.0f, 8.0f - static_cast<float>(i)));
    EXPECT_TRUE(freed.count(b->crowdSlot())) << "slot " << b->crowdSlot();
    ASSERT_TRUE(b->setDestination(Vec3(8.0f, 0.0f, -8.0f)));
    agents.push_back(b);
  }
  EXPECT_EQ(f.nav->crowdCapacity(), 8);

  // More agents than slots: the crowd grows and nobody loses their way.
  for (int i = 0; i < 6; ++i) {
    NavAgent* b = f.agent("Extra" + std::to_string(i), Vec3(8.0f, 0.0f, 8.0f - static_cast<float>(i)));
    ASSERT_TRUE(b->isOnNavMesh());
    agents.push_back(b);
  }
  EXPECT_GE(f.nav->crowdCapacity(), 12);
  EXPECT_EQ(f.nav->crowdAgentsInUse(), 12);
  EXPECT_TRUE(agents[3]->hasPath());

  // Disabling takes an agent out of the crowd, enabling puts it back.
  agents[3]->setEnabled(false);
  EXPECT_FALSE(agents[3]->isOnNavMesh());
  EXPECT_FALSE(agents[3]->setDestination(Vec3(0.0f)));
  EXPECT_EQ(f.nav->crowdAgentsInUse(), 11);
  agents[3]->setEnabled(true);
  EXPECT_TRUE(agents[3]->isOnNavMesh());
  EXPECT_EQ(f.nav->crowdAgentsInUse(), 12);

  f.w.frames(120);
  EXPECT_TRUE(f.w.errors.empty());
}

TEST(NavAgent, SnapsOntoTheFloorWhenEnabledOrSaysWhyNot) {
  NavFixture f;
  wallRoom(f);
  ASSERT_TRUE(f.nav->rebuild());
  NavAgent* high = f.agent("Dropped", Vec3(3.0f, 1.2f, -3.0f), [](NavAgent& a) { a.baseOffset = 1.0f; });
  EXPECT_TRUE(high->isOnNavMesh());
  EXPECT_NEAR(NavFixture::pos(high).y, 1.0f, 0.02f);  // the floor plus its base offset
  EXPECT_NEAR(NavFixture::flat(NavFixture::pos(high), Vec3(3.0f, 0.0f, -3.0f)), 0.0f, 1e-3f);

  NavAgent* lost = f.agent("Lost", Vec3(50.0f, 0.0f, 50.0f));
  EXPECT_FALSE(lost->isOnNavMesh());
  ASSERT_EQ(f.w.errors.size(), 1u);
  EXPECT_NE(f.w.errors[0].find("\"Lost\": no navigation mesh near (50, 0, 50)"), std::string::npos) << f.w.errors[0];
  EXPECT_FALSE(lost->setDestination(Vec3(0.0f)));
  EXPECT_EQ(lost->velocity(), Vec3(0.0f));
  f.w.frames(10);
  EXPECT_EQ(NavFixture::pos(lost), Vec3(50.0f, 0.0f, 50.0f));
  // Carried back by code, it joins the crowd where it was put.
  lost->transform().setPosition(Vec3(-5.0f, 0.0f, 5.0f));
  f.w.frames(1);
  EXPECT_TRUE(lost->isOnNavMesh());
  EXPECT_EQ(f.w.errors.size(), 1u);
}

TEST(NavAgent, StopsWarpsAndFollowsItsTransform) {
  NavFixture f;
  wallRoom(f);
  ASSERT_TRUE(f.nav->rebuild());
  NavAgent* a = f.agent("Walker", Vec3(-8.0f, 0.0f, -5.0f));
  ASSERT_TRUE(a->setDestination(Vec3(8.0f, 0.0f, -5.0f)));
  f.w.frames(60);
  const float r = a->remainingDistance();
  EXPECT_LT(r, 16.0f - 2.0f);

  // Stopped: it brakes at its acceleration and keeps its path.
  a->isStopped = true;
  f.w.frames(40);
  EXPECT_LT(glm::length(a->velocity()), 0.01f);
  EXPECT_TRUE(a->hasPath());
  const Vec3 held = NavFixture::pos(a);
  f.w.frames(30);
  EXPECT_LT(glm::length(NavFixture::pos(a) - held), 0.01f);
  a->isStopped = false;
  EXPECT_TRUE(f.walk(a, 10.0f));

  // Moved by code: the agent carries on from there.
  a->transform().setPosition(Vec3(-8.0f, 0.0f, 5.0f));
  ASSERT_TRUE(a->setDestination(Vec3(-8.0f, 0.0f, 8.0f)));
  f.w.frames(1);
  EXPECT_LT(NavFixture::flat(NavFixture::pos(a), Vec3(-8.0f, 0.0f, 5.0f)), 0.1f);
  EXPECT_TRUE(f.walk(a, 5.0f));
  EXPECT_LT(NavFixture::flat(NavFixture::pos(a), Vec3(-8.0f, 0.0f, 8.0f)), 0.1f);

  // Warped: put down at once, without a path.
  ASSERT_TRUE(a->setDestination(Vec3(8.0f, 0.0f, 8.0f)));
  EXPECT_TRUE(a->warp(Vec3(5.0f, 0.5f, 5.0f)));
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), kInf);
  EXPECT_LT(NavFixture::flat(NavFixture::pos(a), Vec3(5.0f, 0.0f, 5.0f)), 1e-3f);
  EXPECT_FALSE(a->warp(Vec3(100.0f, 0.0f, 0.0f)));
  f.w.frames(10);
  EXPECT_LT(NavFixture::flat(NavFixture::pos(a), Vec3(5.0f, 0.0f, 5.0f)), 1e-3f);

  // Reset: no path, it stands.
  ASSERT_TRUE(a->setDestination(Vec3(-5.0f, 0.0f, 5.0f)));
  f.w.frames(10);
  a->resetPath();
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Invalid);
  f.w.frames(40);
  EXPECT_LT(glm::length(a->velocity()), 0.01f);
}

TEST(NavAgent, BadFieldValuesAreNamedOnce) {
  NavFixture f;
  wallRoom(f);
  ASSERT_TRUE(f.nav->rebuild());
  NavAgent* a = f.agent("Odd", Vec3(0.0f, 0.0f, -5.0f), [](NavAgent& a) {
    a.radius = -1.0f;
    a.avoidance = 9;
  });
  ASSERT_TRUE(a->setDestination(Vec3(0.0f, 0.0f, -8.0f)));
  f.w.frames(120);
  ASSERT_EQ(f.w.errors.size(), 1u);
  EXPECT_NE(f.w.errors[0].find("NavAgent on \"Odd\": radius -1 is out of range"), std::string::npos) << f.w.errors[0];
  EXPECT_LE(a->remainingDistance(), 0.05f);
}

// Rooms and the openings between them: which rooms a camera sees into (only
// through openings in its view, narrowed at each one), which rooms things
// lie in, how far a light reaches, and bad room data refused with one line.
#include <gtest/gtest.h>

#include "platform/render/RenderSettings.h"
#include "platform/render/RoomCover.h"
#include "platform/render/RoomGraph.h"
#include "support/ProcessTemp.h"

#include <filesystem>
#include <fstream>
#include "render/RenderTestSupport.h"

using namespace zirna;
using namespace zirna::test;

namespace {

using Mask = RoomGraph::Mask;

// Three rooms in a row along x (A, B, C), the doorways A-B and B-C not in
// line, a window from A to the yard, and D behind A's back wall, only open
// to the yard through a window of its own.
const char* kRooms = R"({
  "rooms": [{"name": "A", "min": [0, 0, 0], "max": [4, 3, 4]},
            {"name": "B", "min": [4, 0, 0], "max": [8, 3, 4]},
            {"name": "C", "min": [8, 0, 0], "max": [12, 3, 4]},
            {"name": "D", "min": [0, 0, 4], "max": [4, 3, 8]}],
  "openings": [{"between": ["A", "B"], "min": [3.9, 0, 1.5], "max": [4.1, 2.2, 2.5], "name": "AB"},
               {"between": ["B", "C"], "min": [7.9, 0, 3.0], "max": [8.1, 2.2, 3.8]},
               {"between": ["A", "outside"], "min": [-0.1, 1, 1.5], "max": [0.1, 2, 2.5]},
               {"between": ["D", "outside"], "min": [1, 1, 7.9], "max": [2, 2, 8.1]}]})";

struct Fixture {
  RenderWorld w;
  RoomGraph graph;
  Mask a = 0, b = 0, c = 0, d = 0, out = 0;
  Fixture() {
    RenderSettings s;
    std::string err;
    EXPECT_TRUE(RenderSettings::parse(Json::parse(kRooms), s, *w.world, err)) << err;
    graph.set(s.rooms, s.openings);
    a = RoomGraph::bit(graph.find("A"));
    b = RoomGraph::bit(graph.find("B"));
    c = RoomGraph::bit(graph.find("C"));
    d = RoomGraph::bit(graph.find("D"));
    out = RoomGraph::bit(RoomGraph::kOutside);
  }
};

// A camera at `eye` looking at `at` (60 degrees, 16:9), as the renderer makes its view.
Mat4 view(const Vec3& eye, const Vec3& at) {
  return glm::perspectiveRH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.05f, 100.0f) * glm::lookAtRH(eye, at, Vec3(0, 1, 0));
}

bool onScreen(const Mat4& vp, const Vec3& p) {
  const Vec4 c = vp * Vec4(p, 1.0f);
  return c.w > 0 && std::abs(c.x / c.w) < 1 && std::abs(c.y / c.w) < 1;
}

}  // namespace

TEST(RoomGraph, CameraSeesIntoRoomsOnlyThroughOpeningsInView) {
  Fixture f;
  struct Case {
    const char* what;
    Vec3 eye, at;
    Mask expect;
  };
  const Case cases[] = {
      // Through A-B and on through B-C, which lies on the same line of sight.
      {"both doorways in line", {1, 1.5f, 1.6f}, {8, 1.5f, 3.4f}, f.a | f.b | f.c},
      // B-C is in the view, but not in what the doorway A-B leaves of it.
      {"the far doorway beside the near one's view", {2, 1.5f, 3.5f}, {8, 1.5f, 3.5f}, f.a | f.b},
      // Facing the front wall: no opening in view, the walk stops in A.
      {"no opening in view", {2, 1.5f, 0.5f}, {2, 1.5f, -5}, f.a},
      // Out of the window: the yard, and D is not behind it.
      {"the window to the yard", {2, 1.5f, 2}, {-5, 1.5f, 2}, f.a | f.out},
      // In D, its only way out is the window: A behind the wall is not reached.
      {"the room behind a wall", {2, 1.5f, 6}, {2, 1.5f, 0}, f.d},
      // Standing in the doorway A-B, looking along the wall: both rooms, whatever the view.
      {"in a doorway", {4, 1.5f, 2}, {4, 1.5f, -5}, f.a | f.b},
      // In the yard (no room): everything.
      {"outside every room", {-3, 1.5f, 2}, {5, 1.5f, 2}, RoomGraph::kAll},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(f.graph.visible(view(k.eye, k.at), k.eye), k.expect) << k.what;
    EXPECT_LE(f.graph.lastSteps(), RoomGraph::kMaxSteps) << k.what;
  }
  // The far doorway of the second case is inside the whole view: only the narrowing leaves C out.
  EXPECT_TRUE(onScreen(view({2, 1.5f, 3.5f}, {8, 1.5f, 3.5f}), {8, 1.1f, 3.4f}));
  // Without rooms a camera sees everything.
  RoomGraph none;
  EXPECT_EQ(none.visible(view({2, 1.5f, 2}, {5, 1.5f, 2}), {2, 1.5f, 2}), RoomGraph::kAll);
}

TEST(RoomGraph, ThingsLieInTheRoomsTheirBoundsOverlapAndLightsReachThroughOpenings) {
  Fixture f;
  struct Piece {
    const char* what;
    Vec3 min, max;
    Mask expect;
  };
  const Piece pieces[] = {
      {"a wall between A and B, its ends reaching into the walls across", {3.9f, 0, -0.1f}, {4.1f, 3, 4.1f}, f.a | f.b},
      {"a chair in A", {1, 0, 1}, {1.5f, 1, 1.5f}, f.a},
      {"an outer wall just outside A's box", {-0.2f, 0, -0.2f}, {0, 3, 4}, f.a},
      {"a floor under A and B", {0, -0.1f, 0}, {8, 0.1f, 4}, f.a | f.b},
      {"a long wall along A, B and C", {0, 0, -0.1f}, {12, 3, 0.1f}, f.a | f.b | f.c},
      {"the fence in the yard", {-8, 0, -8}, {20, 1.6f, -7.9f}, f.out},
  };
  for (const Piece& p : pieces) EXPECT_EQ(f.graph.roomsOf(p.min, p.max), p.expect) << p.what;

  struct Lamp {
    const char* what;
    Vec3 at;
    float range;
    Mask expect;
  };
  const Lamp lamps[] = {
      {"in A, short", {2, 2.5f, 2}, 1.0f, f.a},
      {"in A, through the doorway and the window", {2, 2.5f, 2}, 3.0f, f.a | f.b | f.out},
      {"in A, far: the rooms next to A only, not C nor D beyond", {2, 2.5f, 2}, 7.0f, f.a | f.b | f.out},
      {"in the doorway A-B, far", {4, 2, 2}, 7.0f, f.a | f.b | f.c | f.out},
      {"in the yard", {2, 2, -3}, 2.0f, f.out},
  };
  for (const Lamp& l : lamps) EXPECT_EQ(f.graph.reach(l.at, l.range), l.expect) << l.what;
}

TEST(RoomGraph, BadRoomDataIsRefusedWithTheFieldNamed) {
  RenderWorld w;
  struct Case {
    const char* block;
    const char* err;
  };
  const Case cases[] = {
      {R"({"rooms": {"Hall": 1}})", "rooms: expected an array of at most 63 rooms {name, min, max}"},
      {R"({"rooms": [{"min": [0, 0, 0], "max": [1, 1, 1]}]})", "rooms/0/name: expected a room's name"},
      {R"({"rooms": [{"name": "A", "min": [0, 0, 0], "max": [1, 1, 1]}, {"name": "A", "min": [0, 0, 0], "max": [1, 1, 1]}]})",
       "rooms/1/name: \"A\" is taken"},
      {R"({"rooms": [{"name": "outside", "min": [0, 0, 0], "max": [1, 1, 1]}]})", "rooms/0/name: \"outside\" is taken"},
      {R"({"rooms": [{"name": "A", "min": [0, 0], "max": [1, 1, 1]}]})", "rooms/0/min: expected [x, y, z]"},
      {R"({"rooms": [{"name": "A", "min": [0, 0, 0], "max": [1, -1, 1]}]})", "rooms/0/max: expected [x, y, z], none below min"},
      {R"({"rooms": [{"name": "A", "min": [0, 0, 0], "max": [1, 1, 1]}],
           "openings": [{"between": ["A", "Hal"], "min": [0, 0, 0], "max": [1, 1, 1]}]})",
       "openings/0/between: \"Hal\": no such room (expected a room's name or \"outside\")"},
      {R"({"rooms": [{"name": "A", "min": [0, 0, 0], "max": [1, 1, 1]}],
           "openings": [{"between": ["A", "A"], "min": [0, 0, 0], "max": [1, 1, 1]}]})",
       "openings/0/between: \"A\" twice (an opening joins two rooms)"},
      {R"({"openings": [{"between": "A", "min": [0, 0, 0], "max": [1, 1, 1]}]})",
       "openings/0/between: expected two rooms' names"},
      {R"({"rooms": [{"name": "A", "min": [0, 0, 0], "max": [1, 1, 1]}],
           "openings": [{"between": ["A", "outside"], "min": [0, 0, 0]}]})",
       "openings/0/max: expected [x, y, z], none below min"},
      {R"({"rooms": [{"name": "A", "min": [0, 0, 0], "max": [1, 1, 1]}],
           "openings": [{"between": ["A", "outside"], "min": [0, 0, 0], "max": [1, 1, 1], "name": "W"},
                        {"between": ["A", "outside"], "min": [0, 0, 0], "max": [1, 1, 1], "name": "W"}]})",
       "openings/1/name: expected a name no other opening has"},
  };
  for (const Case& k : cases) {
    RenderSettings s;
    std::string err;
    EXPECT_FALSE(RenderSettings::parse(Json::parse(k.block), s, *w.world, err)) << k.block;
    EXPECT_EQ(err, k.err) << k.block;
  }
  // A scene says where: the settings' path before the field.
  std::string err;
  EXPECT_FALSE(w.render->checkSettings(Json::parse(R"({"render": {"openings": [{"between": ["A", "B"]}]}})"), err));
  EXPECT_EQ(err, "/settings/render/openings/0/between: \"A\": no such room (expected a room's name or \"outside\")");
}

TEST(RoomGraph, ACoverShutsItsOpeningUntilItMoves) {
  Fixture f;
  const Vec3 eye(1, 1.5f, 1.6f);
  const Mat4 vp = view(eye, {8, 1.5f, 3.4f});  // through A-B and on through B-C
  const int ab = f.graph.findOpening("AB");
  ASSERT_GE(ab, 0);
  struct Case {
    const char* what;
    std::vector<bool> covers;  // each cover of A-B: in place?
    Mask seen;
  };
  const Case cases[] = {
      {"no cover", {}, f.a | f.b | f.c},
      {"one cover in place", {true}, f.a},
      {"all in place", {true, true}, f.a},
      {"one of them moved", {true, false, true}, f.a | f.b | f.c},
  };
  for (const Case& k : cases) {
    f.graph.openAll();
    for (bool in : k.covers) f.graph.cover(ab, in);
    EXPECT_EQ(f.graph.visible(vp, eye), k.seen) << k.what;
    // A lamp in A does not reach B through it either.
    EXPECT_EQ((f.graph.reach({2, 2.5f, 2}, 3.0f) & f.b) != 0, k.seen != f.a) << k.what;
  }
}

// In a scene: the boards over a hole shut it while they lie in place; one
// lifted opens it; a cover naming no opening is told once.
TEST(RoomCover, TheBoardsShutTheHoleUntilOneIsMoved) {
  const std::string dir = processTemp("room-cover").string();
  std::filesystem::create_directories(dir + "/scenes");
  std::ofstream(dir + "/scenes/S.json") << R"({"settings": {"render": {
      "rooms": [{"name": "Down", "min": [0, 0, 0], "max": [4, 3, 4]}, {"name": "Up", "min": [0, 3, 0], "max": [4, 6, 4]}],
      "openings": [{"between": ["Down", "Up"], "min": [1, 2.9, 1], "max": [3, 3.1, 3], "name": "Hole"}]}},
    "objects": [{"name": "Board1", "position": [1.5, 3, 2], "components": [{"type": "RoomCover", "fields": {"opening": "Hole"}}]},
                {"name": "Board2", "position": [2.5, 3, 2], "components": [{"type": "RoomCover", "fields": {"opening": "Hole"}}]},
                {"name": "Stray", "components": [{"type": "RoomCover", "fields": {"opening": "Hol"}}]}]})";
  RenderWorld w(dir);
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("S", err)) << err;
  const int hole = w.render->rooms().findOpening("Hole");
  w.render->drawFrame();
  EXPECT_TRUE(w.render->rooms().shut(hole));
  w.render->drawFrame();
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.errors[0], "RoomCover on Stray: opening: \"Hol\": no opening of that name in the scene's render settings");
  w->findObject("Board2")->transform().setPosition({2.5f, 2.5f, 2});  // falling
  w.render->drawFrame();
  EXPECT_FALSE(w.render->rooms().shut(hole));
  // Switched off, it no longer counts: the one left in place shuts the hole again.
  w->findObject("Board2")->getComponent<RoomCover>()->setEnabled(false);
  w.render->drawFrame();
  EXPECT_TRUE(w.render->rooms().shut(hole));
}

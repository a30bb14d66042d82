// The in-game screen as a player sees it: the game binary in a window under
// a virtual X server, on tests/fixtures/scenes/HudWindow.json (the player
// facing a flat unlit backdrop whose colour the script sets, a dark item
// straight ahead whose collider the script switches on), and pixels read
// from its screenshots. Skipped where xvfb-run is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerRig.h"
#include "render/WindowKit.h"

using namespace zirna;
using namespace zirna::test;

namespace {

constexpr int kW = 1280, kH = 720;

// The level opens from black over 1 s: pictures are taken after it.
constexpr const char* kOpened = R"({"do": "wait", "seconds": 1.3})";

std::string backdrop(float grey) {
  const std::string g = std::to_string(grey);
  return R"({"do": "set", "path": "Backdrop", "component": "MeshRenderer", "field": "material", "value": {"color": [)" +
         g + ", " + g + ", " + g + R"(, 1], "unlit": true}})";
}
std::string shot(const std::string& name) { return R"({"do": "screenshot", "file": ")" + name + R"(.png"})"; }
// The next frame: what the script did has been laid out and drawn.
constexpr const char* kNextFrame = R"({"do": "wait", "seconds": 0.05})";

// Plays `lines` in a window on the HUD scene; the screenshots land in the returned folder.
std::filesystem::path play(const std::string& name, const std::vector<std::string>& lines) {
  namespace fs = std::filesystem;
  const fs::path dir = processTemp("hud-window-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "play.jsonl");
    for (const std::string& l : lines) script << l << "\n";
    script << R"({"do": "quit"})" << "\n";
  }
  std::string out;
  const int rc = run("cd " + dir.string() + " && " + kXvfb + ZIRNA_BINARY + " --assets " + assetRoot() +
                         " --data-dir " + (dir / "data").string() + " --size 1280x720 --scene HudWindow --script play.jsonl",
                     out);
  EXPECT_EQ(rc, 0) << out;
  return dir;
}

Image picture(const std::filesystem::path& dir, const std::string& name) {
  Image img;
  std::string err;
  EXPECT_TRUE(Image::load((dir / (name + ".png")).string(), img, err)) << err;
  return img;
}

bool reddish(const Rgb& c) { return c.r > c.g + 60 && c.r > c.b + 60; }

#define NEEDS_WINDOW() \
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed"

}  // namespace

// A strike (the enemy's hit on the player) paints the view red in the next
// frame, most at the edges; two seconds later the view is as it was.
TEST(RenderWindow, TheRedFlashOfAStrikeIsSeenAndGoneTwoSecondsLater) {
  NEEDS_WINDOW();
  const auto dir = play("flash", {kOpened, backdrop(0.5f), kNextFrame, shot("before"),
                                  R"({"do": "call", "path": "Player", "component": "Player", "op": "RecieveHit"})",
                                  kNextFrame, shot("struck"), R"({"do": "wait", "seconds": 2})", shot("after")});
  const Image before = picture(dir, "before"), struck = picture(dir, "struck"), after = picture(dir, "after");
  ASSERT_EQ(struck.width, kW);
  // Away from the controls: an edge, a corner and a point between them and the middle.
  for (const Vec2 p : {Vec2(12, kH / 2), Vec2(kW - 400, kH - 12), Vec2(kW / 2 - 200, kH / 2 + 120)}) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
    EXPECT_TRUE(close(at(before, p), 128, 128, 128, 4)) << at(before, p);
    EXPECT_TRUE(reddish(at(struck, p))) << at(struck, p);
    EXPECT_TRUE(close(at(after, p), 128, 128, 128, 4)) << at(after, p);
  }
  // At the edge the flash covers the view.
  const Rgb edge = at(struck, Vec2(12, kH / 2));
  EXPECT_GT(edge.r, 150) << edge;
  EXPECT_LT(edge.g, 40) << edge;
}

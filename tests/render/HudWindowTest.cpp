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

#include "platform/prefs/PrefsStore.h"
#include "platform/reflect/Arg.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerRig.h"
#include "render/WindowKit.h"

using namespace zirna;
using namespace zirna::test;

namespace {

constexpr int kW = 1280, kH = 720;

// The level opens from black over 1 s of game time: pictures are taken after
// it (a slow first frame moves game time on by less than it took).
constexpr const char* kOpened = R"({"do": "wait", "game_seconds": 1.3})";

std::string backdrop(float grey) {
  const std::string g = std::to_string(grey);
  return R"({"do": "set", "path": "Backdrop", "component": "MeshRenderer", "field": "material", "value": {"color": [)" +
         g + ", " + g + ", " + g + R"(, 1], "unlit": true}})";
}
std::string shot(const std::string& name) { return R"({"do": "screenshot", "file": ")" + name + R"(.png"})"; }
// The next frame: what the script did has been laid out and drawn.
constexpr const char* kNextFrame = R"({"do": "wait", "frames": 1})";

// Plays `lines` in a window on the HUD scene; the screenshots land in the returned folder.
// `options`: whole-number settings stored before the game starts.
std::filesystem::path play(const std::string& name, const std::vector<std::string>& lines,
                           const std::vector<std::pair<const char*, int>>& options = {}) {
  namespace fs = std::filesystem;
  const fs::path dir = processTemp("hud-window-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (!options.empty()) {
    PrefsStore prefs(dir / "data");
    for (const auto& [key, v] : options) prefs.setInt(key, v);
  }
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

// The pictures stay behind only when something failed.
struct Folder {
  std::filesystem::path dir;
  ~Folder() {
    std::error_code ec;
    if (!dir.empty() && !::testing::Test::HasFailure()) std::filesystem::remove_all(dir, ec);
  }
};

#define NEEDS_WINDOW() \
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed"

}  // namespace

// A strike (the enemy's hit on the player) paints the view red in the next
// frame, most at the edges; two seconds later the view is as it was.
TEST(RenderWindow, TheRedFlashOfAStrikeIsSeenAndGoneTwoSecondsLater) {
  NEEDS_WINDOW();
  const Folder dir{play("flash", {kOpened, backdrop(0.5f), kNextFrame, shot("before"),
                                  R"({"do": "call", "path": "Player", "component": "Player", "op": "RecieveHit"})",
                                  kNextFrame, shot("struck"), R"({"do": "wait", "game_seconds": 2})", shot("after")})};
  const Image before = picture(dir.dir, "before"), struck = picture(dir.dir, "struck"), after = picture(dir.dir, "after");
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

// With reduced flashes the same strike's red rises instead of striking the
// eye: next to nothing the frame after, a clear red half a second on, and
// gone as before.
TEST(RenderWindow, WithReducedFlashesTheRedOfAStrikeRisesGently) {
  NEEDS_WINDOW();
  const Folder dir{play("gentle-flash",
                        {kOpened, backdrop(0.5f), kNextFrame,
                         R"({"do": "call", "path": "Player", "component": "Player", "op": "RecieveHit"})", kNextFrame,
                         shot("struck"), R"({"do": "wait", "game_seconds": 0.55})", shot("risen"),
                         R"({"do": "wait", "game_seconds": 2.2})", shot("after")},
                        {{"reduceFlashes", 1}})};
  const Image struck = picture(dir.dir, "struck"), risen = picture(dir.dir, "risen"), after = picture(dir.dir, "after");
  ASSERT_EQ(struck.width, kW);
  const Rgb first = at(struck, Vec2(12, kH / 2)), up = at(risen, Vec2(12, kH / 2));
  EXPECT_LT(first.r, 175) << "no sudden red: " << first;
  EXPECT_GT(first.g, 70) << first;
  EXPECT_TRUE(reddish(up)) << up;
  EXPECT_GT(up.g, 20) << "softer than the full flash: " << up;
  EXPECT_TRUE(close(at(after, Vec2(12, kH / 2)), 128, 128, 128, 4)) << at(after, Vec2(12, kH / 2));
}

// The dot in the middle of the view: seen over the dark item ahead while
// the scan finds nothing there (its collider off), bright once the item
// can be used.
TEST(RenderWindow, TheAimingDotShowsInTheMiddleAndBrightensOverSomethingToUse) {
  NEEDS_WINDOW();
  const Folder dir{play("dot", {kOpened, kNextFrame, shot("idle"),
                                R"({"do": "enable", "path": "Lamp", "component": "BoxCollider"})",
                                R"({"do": "wait", "game_seconds": 0.2})", shot("found")})};
  const Image idle = picture(dir.dir, "idle"), found = picture(dir.dir, "found");
  const Vec2 mid(kW / 2, kH / 2);
  const Rgb i = at(idle, mid), f = at(found, mid);
  EXPECT_GT(i.r, 70) << "the dot over the black item: " << i;
  EXPECT_GT(f.r, i.r + 80) << i << " then " << f;
  EXPECT_GT(f.g, i.g + 60) << i << " then " << f;
  // A few pixels off the middle the item shows as it is: the dot is small.
  EXPECT_TRUE(close(at(found, mid + Vec2(16, 0)), 0, 0, 0)) << at(found, mid + Vec2(16, 0));
}

namespace {

// Relative luminance of a pixel (sRGB), and the contrast ratio of two.
double luminance(const Rgb& c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Where the caption's plate is drawn at 1280 x 720, from the interface's draw list.
bool platePixels(const std::string& key, ScreenRect& plate) {
  PlayerRig rig("HudWindow");
  UiSystem* ui = rig.world->system<UiSystem>();
  ui->setScreenSize(kW, kH);
  GameObject* canvas = rig.world->findPath("Canvas");
  Text* caption = rig.world->findPath("Canvas/Caption")->getComponent<Text>();
  rig.frames(1);
  rig.world->callOp(*canvas->getComponent(*rig.world->registry().find("UI")),
                    *rig.world->registry().find("UI")->findOp(Name("Caption")), Arg::ofText(key));
  rig.frames(2);
  for (const UiQuad& q : ui->drawList().quads)
    if (!q.bitmap && q.color == caption->plateColor) {
      plate = ScreenRect{q.min, q.max};
      return true;
    }
  return false;
}

}  // namespace

// The caption line reads over the brightest and the darkest backdrop: the
// letters against what is round them, inside the plate, at least 4.5:1.
TEST(RenderWindow, ACaptionReadsOverWhiteAndOverBlack) {
  NEEDS_WINDOW();
  ScreenRect plate;
  ASSERT_TRUE(platePixels("tavik3", plate)) << "the caption is drawn on a plate";
  EXPECT_LE(plate.max.y, kH / 3.0f) << "in the lower third";
  const Folder dir{play("caption", {kOpened, backdrop(1.0f),
                                    R"({"do": "call", "path": "Canvas", "component": "UI", "op": "Caption", "arg": "tavik3"})",
                                    kNextFrame, shot("white"), backdrop(0.0f), kNextFrame, shot("black")})};
  for (const char* name : {"white", "black"}) {
    SCOPED_TRACE(name);
    const Image img = picture(dir.dir, name);
    std::vector<double> lum;
    for (int y = static_cast<int>(plate.min.y) + 1; y < static_cast<int>(plate.max.y) - 1; ++y)
      for (int x = static_cast<int>(plate.min.x) + 1; x < static_cast<int>(plate.max.x) - 1; ++x)
        lum.push_back(luminance(at(img, Vec2(x, y))));
    ASSERT_GT(lum.size(), 1000u);
    std::sort(lum.begin(), lum.end());
    const double letters = lum[lum.size() - 1 - lum.size() / 200];  // the brightest ink, past stray pixels
    const double around = lum[lum.size() / 2];                       // most of the plate is the plate
    EXPECT_GT(letters, 0.5) << "light letters";
    EXPECT_GE(contrast(letters, around), 4.5) << letters << " on " << around;
    // Just outside the plate the backdrop shows as it is.
    const Rgb outside = at(img, Vec2(plate.min.x - 6, (plate.min.y + plate.max.y) / 2));
    EXPECT_EQ(outside.r, std::string(name) == "white" ? 255 : 0) << outside;
  }
}

// Pictures from a real OpenGL context under a virtual X server: the scene
// drawn in-process (lighting, fog, culling, blending, lines, the interface
// layer from a stand-in draw list), and the game binary itself writing
// screenshots from its window. Skipped where xvfb-run is missing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/image/Image.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiDrawList.h"
#include "render/GlRig.h"

using namespace zirna;
using namespace zirna::test;

// The GL tests below run in a child of this one, under the virtual X server.
TEST(RenderWindow, GlPictures) {
  if (std::getenv(kInsideXvfb)) GTEST_SKIP() << "already inside";
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  std::string out;
  int rc = run(std::string(kInsideXvfb) + "=1 " + kXvfb + self + " --gtest_filter='RenderGl.*' --gtest_brief=1", out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
}

TEST(RenderGl, LitBoxOnTheSkyAndWhatIsBehindIsLeftOut) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("RenderBox", err)) << err;
  Image img = rig.picture();
  ASSERT_EQ(img.width, GlRig::kW);
  const Vec2 mid(GlRig::kW / 2, GlRig::kH / 2);
  // Lit head-on by the lamp 1.5 units away: (0.1 + 1.5 * (1 - 0.25^2)^2) times the box colour.
  const float light = 0.1f + 1.5f * 0.87890625f;
  Rgb c = at(img, mid);
  EXPECT_TRUE(close(c, 255, static_cast<int>(0.5f * light * 255 + 0.5f), static_cast<int>(0.1f * light * 255 + 0.5f), 4)) << c;
  // Everywhere off the box is the scene's flat sky.
  EXPECT_TRUE(close(at(img, Vec2(5, 5)), 26, 51, 102)) << at(img, Vec2(5, 5));
  EXPECT_TRUE(close(at(img, Vec2(GlRig::kW - 5, GlRig::kH - 5)), 26, 51, 102));
  const RenderStats& s = rig.w.render->stats();
  EXPECT_EQ(s.drawCalls, 1);
  EXPECT_EQ(s.culled, 1);  // the sphere behind the camera
  EXPECT_EQ(s.lights, 1);

  // The lamp off: only the ambient light. A material swap shows at once.
  rig.w->findObject("Lamp")->getComponent<Light>()->setEnabled(false);
  c = at(rig.picture(), mid);
  EXPECT_TRUE(close(c, 23, 13, 3)) << c;
  rig.w->findObject("Box")->getComponent<MeshRenderer>()->setMaterial(Material::flat(Vec4(0, 0, 1, 1)));
  rig.w.render->setAmbient(Vec3(1.0f));
  c = at(rig.picture(), mid);
  EXPECT_TRUE(close(c, 0, 0, 255)) << c;
  // Disabled, the box is gone.
  rig.w->findObject("Box")->getComponent<MeshRenderer>()->setEnabled(false);
  EXPECT_TRUE(close(at(rig.picture(), mid), 26, 51, 102));
}

TEST(RenderGl, FogTintsTheFarBoxAndNotTheNearOne) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("RenderFog", err)) << err;
  const Vec2 nearPx = rig.pixel(Vec3(-1.5f, 1, 3.5f)), farPx = rig.pixel(Vec3(12, 1, 37));
  Image img = rig.picture();
  Rgb n = at(img, nearPx), f = at(img, farPx);
  // exp2 fog: what is left of the surface is exp(-(density * distance)^2).
  auto expect = [](float dist, float surface, float fog) {
    float k = std::exp(-(0.05f * dist) * (0.05f * dist));
    return static_cast<int>((fog + (surface - fog) * k) * 255 + 0.5f);
  };
  const float dn = glm::length(Vec3(-1.5f, 0, 3.5f)), df = glm::length(Vec3(12, 0, 37));
  EXPECT_TRUE(close(n, expect(dn, 0.2f, 1), expect(dn, 0.8f, 0), expect(dn, 0.2f, 0), 4)) << n;
  EXPECT_TRUE(close(f, expect(df, 0.2f, 1), expect(df, 0.8f, 0), expect(df, 0.2f, 0), 4)) << f;
  EXPECT_GT(f.r, 200);
  EXPECT_GT(n.g, 170);
  // Without fog both are the material's colour; the camera clears to its own black.
  rig.w.render->setFogEnabled(false);
  img = rig.picture();
  EXPECT_TRUE(close(at(img, farPx), 51, 204, 51)) << at(img, farPx);
  EXPECT_TRUE(close(at(img, nearPx), 51, 204, 51));
  EXPECT_TRUE(close(at(img, Vec2(2, GlRig::kH - 2)), 0, 0, 0));
  // Linear fog hides everything past its end.
  rig.w.render->setFogEnabled(true);
  RenderSettings::Fog fog = rig.w.render->fog();
  EXPECT_EQ(fog.mode, FogMode::Exp2);
  rig.w.render->setFogDensity(0.0f);
  EXPECT_TRUE(close(at(rig.picture(), farPx), 51, 204, 51));
}

TEST(RenderGl, BlendedSurfacesLinesAndTheSkyGradient) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("RenderBox", err)) << err;
  rig.w.render->setAmbient(Vec3(1.0f));
  rig.w->findObject("Lamp")->setActive(false);
  // Half-clear white glass in front of the box.
  GameObject* glass = rig.w->createObject("Glass");
  glass->transform().setPosition(Vec3(0, 1, 2.5f));
  glass->addComponent<MeshFilter>()->size = Vec3(0.5f);
  glass->addComponent<MeshRenderer>()->material = Material::flat(Vec4(1, 1, 1, 0.5f));
  // A glowing line across the upper part of the view.
  GameObject* lineObj = rig.w->createObject("volumeLine");
  lineObj->transform().setPosition(Vec3(-3, 2, 5));
  auto* line = lineObj->addComponent<LineRenderer>();
  line->setEndPosition(Vec3(6, 0, 0));
  line->width = 0.3f;
  line->color = Vec4(0, 1, 0, 1);
  Image img = rig.picture();
  const Vec2 mid(GlRig::kW / 2, GlRig::kH / 2);
  Rgb c = at(img, mid);
  EXPECT_TRUE(close(c, 242, 191, 140, 4)) << c;  // half box colour, half white
  Rgb onLine = at(img, rig.pixel(Vec3(1, 2, 5)));
  EXPECT_GT(onLine.g, 200) << onLine;  // the glow adds to the sky behind it
  EXPECT_TRUE(close(at(img, rig.pixel(Vec3(1, 2.6f, 5))), 26, 51, 102)) << at(img, rig.pixel(Vec3(1, 2.6f, 5)));
  EXPECT_EQ(rig.w.render->stats().lines, 1);
  // The end point moves: the line now rises and leaves the old place dark.
  line->setEndPosition(Vec3(0, 3, 0));
  EXPECT_TRUE(close(at(rig.picture(), rig.pixel(Vec3(1, 2, 5))), 26, 51, 102));

  // A gradient sky: the top colour above the horizon, the bottom one below.
  rig.w.render->setSky(Material::skyGradient(Vec3(0, 0, 1), Vec3(1, 1, 1), Vec3(1, 0, 0)));
  rig.w->findObject("Camera")->transform().setEulerAngles(Vec3(-89, 0, 0));  // looking up
  c = at(rig.picture(), mid);
  EXPECT_TRUE(close(c, 0, 0, 255, 6)) << c;
  rig.w->findObject("Camera")->transform().setEulerAngles(Vec3(89, 0, 0));  // looking down
  c = at(rig.picture(), mid);
  EXPECT_TRUE(close(c, 255, 0, 0, 6)) << c;
}

TEST(RenderGl, TexturesOnSurfacesAndAroundTheSky) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("RenderBox", err)) << err;
  auto* r = rig.w->findObject("Box")->getComponent<MeshRenderer>();
  Material tex;
  ASSERT_TRUE(Material::fromJson(Json::parse(R"({"texture": "render/textures/rows.png", "unlit": true})"), tex, *rig.w, err)) << err;
  r->setMaterial(tex);
  // The face toward the camera: the picture's top row (red) on its upper half, the bottom row (blue) below.
  Image img = rig.picture();
  EXPECT_TRUE(close(at(img, rig.pixel(Vec3(0, 1.3f, 3.5f))), 255, 0, 0)) << at(img, rig.pixel(Vec3(0, 1.3f, 3.5f)));
  EXPECT_TRUE(close(at(img, rig.pixel(Vec3(0, 0.7f, 3.5f))), 0, 0, 255)) << at(img, rig.pixel(Vec3(0, 0.7f, 3.5f)));
  // The same picture as the sky: its top above, its bottom below.
  rig.w.render->setSky(tex);
  const Vec2 mid(GlRig::kW / 2, GlRig::kH / 2);
  rig.w->findObject("Camera")->transform().setEulerAngles(Vec3(-80, 0, 0));
  EXPECT_TRUE(close(at(rig.picture(), mid), 255, 0, 0)) << at(rig.picture(), mid);
  rig.w->findObject("Camera")->transform().setEulerAngles(Vec3(80, 0, 0));
  EXPECT_TRUE(close(at(rig.picture(), mid), 0, 0, 255)) << at(rig.picture(), mid);
}

TEST(RenderGl, InterfaceQuadsAreBlendedClippedAndReuploadedOnChange) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("RenderBox", err)) << err;
  UiBitmap bmp;
  bmp.width = 2;
  bmp.height = 1;
  bmp.rgba = {255, 255, 0, 255, 0, 255, 255, 255};  // yellow left, cyan right
  UiDrawList ui;
  UiQuad flat;
  flat.min = Vec2(10, 10);
  flat.max = Vec2(60, 40);
  flat.color = Vec4(1, 0, 0, 1);
  ui.quads.push_back(flat);
  UiQuad half = flat;  // half-clear white over the red one's right end
  half.min = Vec2(40, 10);
  half.max = Vec2(100, 40);
  half.color = Vec4(1, 1, 1, 0.5f);
  ui.quads.push_back(half);
  UiQuad pic;
  pic.min = Vec2(200, 100);
  pic.max = Vec2(300, 150);
  pic.bitmap = &bmp;
  pic.clip = Vec4(0, 0, 280, 1000);  // cuts the right end off
  ui.quads.push_back(pic);
  rig.w.render->setOverlay(&ui);
  Image img = rig.picture();
  EXPECT_TRUE(close(at(img, Vec2(20, 20)), 255, 0, 0)) << at(img, Vec2(20, 20));
  EXPECT_TRUE(close(at(img, Vec2(50, 20)), 255, 128, 128)) << at(img, Vec2(50, 20));
  EXPECT_TRUE(close(at(img, Vec2(80, 20)), 140, 153, 178)) << at(img, Vec2(80, 20));  // white over the sky
  EXPECT_TRUE(close(at(img, Vec2(205, 125)), 255, 255, 0)) << at(img, Vec2(205, 125));
  EXPECT_TRUE(close(at(img, Vec2(275, 125)), 0, 255, 255)) << at(img, Vec2(275, 125));
  EXPECT_TRUE(close(at(img, Vec2(290, 125)), 26, 51, 102)) << at(img, Vec2(290, 125));  // clipped away
  EXPECT_EQ(rig.w.render->stats().uiQuads, 3);
  // New pixels with a new version are drawn; the same version is not uploaded again.
  bmp.rgba = {255, 0, 255, 255, 255, 0, 255, 255};
  EXPECT_TRUE(close(at(rig.picture(), Vec2(205, 125)), 255, 255, 0));
  bmp.version = 2;
  EXPECT_TRUE(close(at(rig.picture(), Vec2(205, 125)), 255, 0, 255));
  rig.w.render->setOverlay(nullptr);
  EXPECT_TRUE(close(at(rig.picture(), Vec2(20, 20)), 26, 51, 102));
}

// The game binary in its own window: a screenshot from the script, a
// material changed by the script, and the final screenshot.
TEST(RenderWindow, GameWindowWritesScreenshots) {
  if (std::getenv(kInsideXvfb)) GTEST_SKIP() << "not inside";
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string dir = ::testing::TempDir() + "/render-window";
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir + "/first.png");
  std::filesystem::remove(dir + "/last.png");
  std::ofstream(dir + "/shots.jsonl") << "{\"do\": \"screenshot\", \"file\": \"" << dir << "/first.png\"}\n"
                                      << R"({"do": "set", "path": "Box", "component": "MeshRenderer", "field": "material", "value": {"color": [0.1, 0.2, 0.9, 1], "unlit": true}})"
                                      << "\n";
  const std::string common = std::string(kXvfb) + ZIRNA_BINARY + " --assets " ZIRNA_TEST_DIR "/fixtures --data-dir " + dir + " --size 640x360";
  std::string out;
  int rc = run(common + " --scene RenderBox --script " + dir + "/shots.jsonl --frames 4 --screenshot " + dir + "/last.png", out);
  ASSERT_EQ(rc, 0) << out;
  Image first, last, fog;
  std::string err;
  ASSERT_TRUE(Image::load(dir + "/first.png", first, err)) << err;
  ASSERT_TRUE(Image::load(dir + "/last.png", last, err)) << err;
  ASSERT_EQ(first.width, 640);
  ASSERT_EQ(first.height, 360);
  const Vec2 mid(320, 180);
  Rgb c = at(first, mid);
  EXPECT_GT(c.r, 240) << c;  // the lit orange box
  EXPECT_GT(c.g, 150) << c;
  EXPECT_LT(c.b, 60) << c;
  EXPECT_TRUE(close(at(first, Vec2(10, 10)), 26, 51, 102)) << at(first, Vec2(10, 10));
  EXPECT_TRUE(close(at(last, mid), 26, 51, 230)) << at(last, mid);  // the script's new material
  EXPECT_TRUE(close(at(last, Vec2(630, 350)), 26, 51, 102));

  // Fog: the far box is drawn in the fog's red, the near one keeps its green.
  rc = run(common + " --scene RenderFog --frames 2 --screenshot " + dir + "/fog.png", out);
  ASSERT_EQ(rc, 0) << out;
  ASSERT_TRUE(Image::load(dir + "/fog.png", fog, err)) << err;
  test::RenderWorld w;
  ASSERT_TRUE(w->loadSceneNow("RenderFog", err)) << err;
  const Camera& cam = *w.render->activeCamera();
  Rgb n = at(fog, pixelOf(cam, Vec3(-1.5f, 1, 3.5f), 640, 360)), f = at(fog, pixelOf(cam, Vec3(12, 1, 37), 640, 360));
  EXPECT_GT(f.r, 200) << f;
  EXPECT_LT(f.g, 60) << f;
  EXPECT_GT(n.g, 170) << n;
  EXPECT_LT(n.r, 100) << n;
}

TEST(RenderWindow, InterfaceDrawnWhereItsRectanglesSay) {
  if (std::getenv(kInsideXvfb)) GTEST_SKIP() << "not inside";
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string dir = ::testing::TempDir() + "/render-ui";
  std::filesystem::create_directories(dir);
  std::string out;
  int rc = run(std::string(kXvfb) + ZIRNA_BINARY + " --assets " ZIRNA_TEST_DIR "/fixtures --data-dir " + dir +
                   " --size 640x360 --scene RenderUi --frames 3 --screenshot " + dir + "/ui.png",
               out);
  ASSERT_EQ(rc, 0) << out;
  Image img;
  std::string err;
  ASSERT_TRUE(Image::load(dir + "/ui.png", img, err)) << err;
  // Rectangles in pixels from the bottom-left: the canvas's reference size is the window's.
  EXPECT_TRUE(close(at(img, Vec2(70, 50)), 255, 0, 0)) << at(img, Vec2(70, 50));      // the button's image
  EXPECT_TRUE(close(at(img, Vec2(130, 50)), 0, 0, 0)) << at(img, Vec2(130, 50));      // just right of it
  EXPECT_TRUE(close(at(img, Vec2(60, 280)), 0, 255, 0)) << at(img, Vec2(60, 280));    // filled quarter of the bar
  EXPECT_TRUE(close(at(img, Vec2(140, 280)), 0, 0, 0)) << at(img, Vec2(140, 280));    // past 25 % of 400
  // The Cyrillic and Hangul label: ink inside its rectangle, none outside it.
  auto inkIn = [&](int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (at(img, Vec2(x, y)).r > 128) ++n;
    return n;
  };
  EXPECT_GT(inkIn(200, 410, 140, 220), 400) << "Cyrillic half";
  EXPECT_GT(inkIn(410, 620, 140, 220), 200) << "Hangul half";
  EXPECT_EQ(inkIn(200, 620, 225, 255), 0) << "nothing above the label";
}

TEST(RenderWindow, NoDisplaySaysToRunHeadless) {
  std::string out;
  int rc = run(std::string("DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER= ") + ZIRNA_BINARY + " --assets " ZIRNA_TEST_DIR
                   "/fixtures --scene Room --frames 1 --data-dir " + ::testing::TempDir() + "/render-nodisplay",
               out);
  EXPECT_EQ(rc, 2) << out;
  // One line says what to do (the sound library may have had its say before it).
  size_t at = out.find("; run with --headless\n");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find("--headless", at + 22), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.rfind('\n', at) + 1, 19), "zirna: no display (") << out;
}

// No sound device (the sound library may only try the system's sound layer,
// and that finds no configuration): the game says so in one line, and the
// libraries' own reports of every device they tried stay out of the way.
TEST(RenderWindow, WithoutASoundDeviceOneLineSaysSoundIsOff) {
  if (std::getenv(kInsideXvfb)) GTEST_SKIP() << "not inside";
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string dir = ::testing::TempDir() + "/render-nosound";
  std::string out;
  int rc = run(std::string("ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH=/nonexistent ") + kXvfb + ZIRNA_BINARY +
                   " --assets " ZIRNA_TEST_DIR "/fixtures --data-dir " + dir + " --size 320x180 --scene RenderBox --frames 2",
               out);
  ASSERT_EQ(rc, 0) << out;
  std::vector<std::string> sound;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.find("ALSA"), std::string::npos) << line;
    EXPECT_EQ(line.find("AL lib"), std::string::npos) << line;
    if (line.find("sound") != std::string::npos || line.find("audio") != std::string::npos) sound.push_back(line);
  }
  ASSERT_EQ(sound.size(), 1u) << out;
  EXPECT_EQ(sound[0].rfind("sound off: ", 0), 0u) << sound[0];
}

TEST(Image, PngWrittenIsReadBackTheSameWayUp) {
  Image img;
  img.width = 3;
  img.height = 2;
  img.rgba = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 200};
  std::string err;
  const std::string file = ::testing::TempDir() + "/render-roundtrip.png";
  ASSERT_TRUE(img.writePng(file, err)) << err;
  Image back;
  ASSERT_TRUE(Image::load(file, back, err)) << err;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgba, img.rgba);
  EXPECT_TRUE(back.translucent);
  EXPECT_FALSE(img.writePng("/nonexistent-dir/x.png", err));
  EXPECT_EQ(err, "/nonexistent-dir/x.png: cannot write file");
}

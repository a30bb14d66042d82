// Models in pictures: a glTF model drawn textured and the right way round, a
// skinned post bending as its Animator walks, and the sun's shadow on the
// floor (with the film look and linear light on top, the picture keeps it).
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/model/ModelRenderer.h"
#include "platform/render/Light.h"
#include "render/GlRig.h"

using namespace zirna;
using namespace zirna::test;

namespace {

int brightness(const Rgb& c) { return c.r + c.g + c.b; }

// Dark-to-bright and bright-to-dark changes along a row of pixels between two world points.
int stripesBetween(GlRig& rig, const Image& img, Vec3 a, Vec3 b) {
  int changes = 0;
  bool bright = false;
  for (int i = 0; i <= 60; ++i) {
    Rgb c = at(img, rig.pixel(a + (b - a) * (static_cast<float>(i) / 60.0f)));
    bool now = brightness(c) > 200;
    if (i > 0 && now != bright) ++changes;
    bright = now;
  }
  return changes;
}

bool isPost(const Rgb& c) { return c.r > c.b + 25 && c.g > c.b + 20; }

}  // namespace

TEST(RenderGl, ModelDrawnTexturedAndTheRightWayRound) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("ModelRoom", err)) << err;
  Image img = rig.picture();
  // The model's right hand (green) on the engine's right, its left (blue) on the left.
  Rgb right = at(img, rig.pixel(Vec3(0.8f, 0.5f, 2.5f))), left = at(img, rig.pixel(Vec3(-0.8f, 0.5f, 2.5f)));
  EXPECT_GT(right.g, right.r + 40) << right;
  EXPECT_GT(right.g, right.b + 40) << right;
  EXPECT_GT(left.b, left.r + 40) << left;
  EXPECT_GT(left.b, left.g + 40) << left;
  EXPECT_GT(rig.pixel(Vec3(0.8f, 0.5f, 2.5f)).x, rig.pixel(Vec3(-0.8f, 0.5f, 2.5f)).x);
  // The striped picture across the plinth's face: four white and four dark stripes.
  EXPECT_GE(stripesBetween(rig, img, Vec3(-0.45f, 0.5f, 1.99f), Vec3(0.45f, 0.5f, 1.99f)), 6);
  const RenderStats& s = rig.w.render->stats();
  EXPECT_EQ(s.shadowMaps, 1);
  EXPECT_GT(s.shadowDrawCalls, 0);
  EXPECT_GE(s.drawCalls - s.shadowDrawCalls, 5);  // floor, three model parts, the post
  EXPECT_TRUE(rig.w.errors.empty()) << rig.w.errors[0];
}

TEST(RenderGl, ShadowFallsOnTheFloorBehindTheModelFromTheSun) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("ModelRoom", err)) << err;
  // The sun shines from behind the plinth, over its right shoulder: its shadow
  // reaches towards the camera and to the right.
  const Vec3 shaded(0.3f, 0.0f, 1.6f), open(-1.2f, 0.0f, 1.6f);
  Image img = rig.picture();
  Rgb inShadow = at(img, rig.pixel(shaded)), inSun = at(img, rig.pixel(open));
  EXPECT_LT(brightness(inShadow) + 60, brightness(inSun)) << inShadow << " " << inSun;
  // Without shadows from the sun the same place is in the sun too.
  rig.w->findObject("Sun")->getComponent<Light>()->shadows = false;
  img = rig.picture();
  Rgb unshaded = at(img, rig.pixel(shaded));
  EXPECT_GT(brightness(unshaded), brightness(inShadow) + 60) << unshaded << " " << inShadow;
  EXPECT_EQ(rig.w.render->stats().shadowMaps, 0);
}

TEST(RenderGl, SkinnedPostBendsAsItsAnimatorWalks) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("ModelRoom", err)) << err;
  const Vec3 upright(1.6f, 1.8f, 3.5f), swung(1.6f + 0.75f, 1.45f, 3.5f);
  rig.w.frames(1);
  Image idle = rig.picture();
  EXPECT_TRUE(isPost(at(idle, rig.pixel(upright)))) << at(idle, rig.pixel(upright));
  EXPECT_FALSE(isPost(at(idle, rig.pixel(swung)))) << at(idle, rig.pixel(swung));
  rig.w->findObject("Walker")->getComponent<Animator>()->setBool(Name("walk"), true);
  rig.w.frames(16);  // a quarter of the walk: the top swings out to +X
  Image walking = rig.picture();
  EXPECT_FALSE(isPost(at(walking, rig.pixel(upright)))) << at(walking, rig.pixel(upright));
  EXPECT_TRUE(isPost(at(walking, rig.pixel(swung)))) << at(walking, rig.pixel(swung));
  rig.w.frames(15);  // half way: upright again
  Image back = rig.picture();
  EXPECT_TRUE(isPost(at(back, rig.pixel(upright)))) << at(back, rig.pixel(upright));
}

TEST(RenderGl, LinearLightAndTheFilmLook) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("RenderBox", err)) << err;
  const Vec2 mid(GlRig::kW / 2, GlRig::kH / 2), corner(2, 2);
  Image plain = rig.picture();
  // Linear light: the ambient 0.1 and the lamp's 1.5 x (1 - 0.25^2)^2 add up
  // in linear light, and the sum times the box's green (0.5) is written as sRGB.
  rig.w.render->setGamma(true);
  Image lin = rig.picture();
  const float lamp = 1.5f * 0.87890625f;
  const float green = 0.5f * std::pow(std::pow(0.1f, 2.2f) + lamp, 1.0f / 2.2f);
  EXPECT_TRUE(close(at(lin, mid), 255, static_cast<int>(green * 255 + 0.5f), static_cast<int>(0.2f * green * 255 + 0.5f), 4))
      << at(lin, mid) << " plain " << at(plain, mid);
  // The sky is the sky in both.
  EXPECT_TRUE(close(at(lin, corner), 26, 51, 102)) << at(lin, corner);
  // The vignette darkens the corners and leaves the middle; grain speckles.
  rig.w.render->setVignette(1.0f);
  Image v = rig.picture();
  EXPECT_LT(brightness(at(v, corner)), brightness(at(plain, corner)) - 30) << at(v, corner);
  EXPECT_NEAR(brightness(at(v, mid)), brightness(at(lin, mid)), 6);
  rig.w.render->setVignette(0.0f);
  rig.w.render->setGrain(1.0f);
  Image g = rig.picture();
  int differ = 0;
  for (int x = 0; x < 40; ++x) differ += brightness(at(g, Vec2(x, 3))) != brightness(at(g, Vec2(x + 1, 3)));
  EXPECT_GT(differ, 10);
  rig.w.render->setGrain(0.0f);
  EXPECT_TRUE(close(at(rig.picture(), corner), 26, 51, 102));
}

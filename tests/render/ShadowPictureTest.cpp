// Shadows of a point light, as pictures: a lamp above the middle of a floor
// with four pillars round it (the floor behind each is in the side views of
// its cube map) and a low block on the diagonal (its shadow is in the view
// down), seen from straight above.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "render/GlRig.h"

using namespace zirna;
using namespace zirna::test;

namespace {

int brightness(const Rgb& c) { return c.r + c.g + c.b; }

struct Spot {
  const char* what;
  Vec3 shaded, open;  // behind a caster, and as far from the lamp with nothing between
};
const Spot kSpots[] = {
    {"east pillar", {1.9f, 0.0f, 0.0f}, {1.34f, 0.0f, 1.34f}},
    {"west pillar", {-1.9f, 0.0f, 0.0f}, {-1.34f, 0.0f, -1.34f}},
    {"north pillar", {0.0f, 0.0f, 1.9f}, {-1.34f, 0.0f, 1.34f}},
    {"south pillar", {0.0f, 0.0f, -1.9f}, {1.34f, 0.0f, -1.34f}},
    {"block (the view down)", {0.82f, 0.0f, 0.82f}, {-0.82f, 0.0f, 0.82f}},
};

}  // namespace

TEST(RenderGl, PointLightCastsShadowsAllRoundAndTheLookCanTurnThemOff) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("PointShadowRoom", err)) << err;
  Image img = rig.picture();
  for (const Spot& s : kSpots) {
    SCOPED_TRACE(s.what);
    Rgb shaded = at(img, rig.pixel(s.shaded)), open = at(img, rig.pixel(s.open));
    EXPECT_LT(brightness(shaded) + 150, brightness(open)) << shaded << " " << open;
  }
  // The floor next to a pillar on the lamp's side, and under the lamp, is lit.
  EXPECT_GT(brightness(at(img, rig.pixel(Vec3(0.9f, 0.0f, 0.0f)))), brightness(at(img, rig.pixel(kSpots[0].shaded))) + 150);
  EXPECT_GT(brightness(at(img, rig.pixel(Vec3(0.0f, 0.0f, 0.0f)))), 400);
  const RenderStats& st = rig.w.render->stats();
  EXPECT_EQ(st.pointShadowMaps, 1);
  EXPECT_EQ(st.shadowMaps, 1);
  EXPECT_GT(st.shadowDrawCalls, 0);

  // Off in the look: the same places are lit as their open twins.
  rig.w.render->setPointShadows(false);
  img = rig.picture();
  for (const Spot& s : kSpots) {
    SCOPED_TRACE(s.what);
    Rgb shaded = at(img, rig.pixel(s.shaded)), open = at(img, rig.pixel(s.open));
    EXPECT_NEAR(brightness(shaded), brightness(open), 30) << shaded << " " << open;
  }
  EXPECT_EQ(rig.w.render->stats().pointShadowMaps, 0);
  EXPECT_EQ(rig.w.render->stats().shadowDrawCalls, 0);
  EXPECT_TRUE(rig.w.errors.empty()) << rig.w.errors[0];
}

// Three point lights with shadows: the two nearest the camera cast them, and
// the middle lamp (the nearest) keeps its shadows.
TEST(RenderGl, OnlyTheTwoNearestPointLightsCastShadows) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("PointShadowRoom", err)) << err;
  for (const char* far : {"FarLampLeft", "FarLampRight"}) rig.w->findObject(far)->getComponent<Light>()->shadows = true;
  Image img = rig.picture();
  EXPECT_EQ(rig.w.render->stats().pointShadowMaps, 2);
  Rgb shaded = at(img, rig.pixel(kSpots[0].shaded)), open = at(img, rig.pixel(kSpots[0].open));
  EXPECT_LT(brightness(shaded) + 150, brightness(open)) << shaded << " " << open;
}

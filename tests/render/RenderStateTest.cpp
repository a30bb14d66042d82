// What game code sets and reads of the picture without a window: the
// scene's fog, ambient and sky, run-time changes, materials, which camera
// draws, and the line's end point.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "render/RenderTestSupport.h"

using namespace zirna;

namespace {

// Builds an asset folder under the test temp directory with one scene "S" and one texture, and
// returns the path that the tests hand to RenderWorld. `settings` and `objects` are pasted into
// the scene file as raw text, so both must be valid JSON by themselves. `name` keeps the folders
// of different tests apart; the folder is not emptied first.
std::string sceneDir(const std::string& name, const std::string& settings, const std::string& objects = "[]") {
  std::string dir = ::testing::TempDir() + "/render-" + name;
  std::filesystem::create_directories(dir + "/scenes");
  std::filesystem::create_directories(dir + "/textures");
  // A folder left by an earlier run already holds the picture, and without overwriting the copy
  // would throw.
  std::filesystem::copy_file(ZIRNA_TEST_DIR "/fixtures/render/textures/rows.png", dir + "/textures/rows.png",
                             std::filesystem::copy_options::overwrite_existing);
  // The stream is a temporary, destroyed at the end of the statement, so the scene is flushed and
  // closed before a world reads it.
  std::ofstream(dir + "/scenes/S.json") << R"({"settings": )" << settings << R"(, "objects": )" << objects << "}";
  return dir;
}

// Rotations and float colours leave tiny rounding errors, so vectors match when they are less than
// 1e-5 apart rather than bit for bit.
bool near3(const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-5f; }

}  // namespace

TEST(RenderSettings, SceneSetsFogAmbientAndSkyAndALoadResetsThem) {
  test::RenderWorld w;
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("RenderFog", err)) << err;
  RenderSystem& rs = *w.render;
  EXPECT_TRUE(rs.fogEnabled());
  EXPECT_TRUE(near3(rs.fog().color, Vec3(1, 0, 0)));
  EXPECT_FLOAT_EQ(rs.fog().density, 0.05f);
  EXPECT_EQ(rs.fog().mode, FogMode::Exp2);
  EXPECT_TRUE(near3(rs.ambient(), Vec3(0.05f, 0.05f, 0.08f)));
  EXPECT_TRUE(rs.sky().gradient);
  EXPECT_TRUE(near3(rs.sky().top, Vec3(0, 0, 0.2f)));

  // Run-time changes are traced, and the scene keeps its own values.
  rs.setFogEnabled(false);
  // A negative density is held at zero: -3 goes in, 0.0 is read back, and the trace shows the 0.0
  // that took effect.
  rs.setFogDensity(-3.0f);
  rs.setSky(Material::flat(Vec4(0.5f, 0.6f, 0.7f, 1.0f)));
  EXPECT_FALSE(rs.fogEnabled());
  EXPECT_EQ(rs.fog().density, 0.0f);
  EXPECT_FALSE(rs.sky().gradient);
  // The loaded settings are kept apart from the live ones, so turning the fog off above does not
  // reach them.
  EXPECT_TRUE(rs.sceneSettings().fog.enabled);
  // Three setters give exactly three events, in call order; the scene load before them added none.
  ASSERT_EQ(w.trace.events.size(), 3u);
  EXPECT_EQ(w.trace.events[0].dump(), R"({"op":"fog","value":false})");
  EXPECT_EQ(w.trace.events[1].dump(), R"({"op":"fog_density","value":0.0})");
  EXPECT_EQ(w.trace.events[2]["op"], "sky");
  // The colour is stored as float: 0.7f widened to double is 0.699999988079071, and comparing with
  // 0.7 would fail.
  EXPECT_EQ(w.trace.events[2]["value"]["color"][2], 0.699999988079071);

  // Another scene brings its own look; one without a render block gets the defaults.
  ASSERT_TRUE(w->loadSceneNow("RenderBox", err)) << err;
  // The sky and fog density set by hand above must not leak into the next scene; the same world
  // and system are used throughout.
  EXPECT_FALSE(rs.fogEnabled());
  EXPECT_TRUE(near3(rs.ambient(), Vec3(0.1f)));
  EXPECT_TRUE(near3(Vec3(rs.sky().color), Vec3(0.1f, 0.2f, 0.4f)));
  ASSERT_TRUE(w->loadSceneNow("Room", err)) << err;
  EXPECT_FALSE(rs.fogEnabled());
  // Compared with a freshly built RenderSettings, so the test follows the default if that changes.
  EXPECT_TRUE(near3(rs.ambient(), RenderSettings().ambient));
  EXPECT_TRUE(w.errors.empty());
}

TEST(RenderSettings, FogModesAndLinearRange) {
  // The range is written as whole numbers, which must be accepted where floats are wanted. The
  // scene has no objects, so the settings alone are under test.
  test::RenderWorld w(sceneDir("linear", R"({"render": {"fog": {"mode": "linear", "start": 2, "end": 9, "enabled": true}}})"));
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("S", err)) << err;
  EXPECT_EQ(w.render->fog().mode, FogMode::Linear);
  EXPECT_FLOAT_EQ(w.render->fog().start, 2.0f);
  EXPECT_FLOAT_EQ(w.render->fog().end, 9.0f);
  EXPECT_TRUE(w.errors.empty());
}

// Each row breaks one thing, and the expected text gives the path to the offending value inside
// the scene file, then the reason. Unknown keys are refused rather than ignored, and a number does
// not pass for a bool. The 1e39 rows are valid JSON numbers but lie above the largest float, about
// 3.4e38, so they must be refused before they turn into infinity.
TEST(RenderSettings, BadRenderBlockRefusesTheSceneWithOneLine) {
  struct Case {
    const char* settings;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"render": {"fog": {"density": -1}}})", "/settings/render/fog/density: expected a number >= 0"},
      {R"({"render": {"fog": {"mode": "fast"}}})", "/settings/render/fog/mode: expected \"exp2\", \"exp\" or \"linear\""},
      {R"({"render": {"fog": {"colour": [1, 0, 0]}}})", "/settings/render/fog/colour: unknown key"},
      {R"({"render": {"ambient": [1, 0]}})", "/settings/render/ambient: expected [r, g, b]"},
      {R"({"render": {"skybox": [1, 0, 0]}})", "/settings/render/skybox: unknown key (expected ambient, fog, sky, gamma, vignette, grain, pointShadows, batchCell, rooms, openings)"},
      {R"({"render": {"batchCell": [6, 0, 6]}})", "/settings/render/batchCell: expected [x, y, z], each at least 0.5"},
      {R"({"render": {"gamma": 1}})", "/settings/render/gamma: expected bool"},
      {R"({"render": {"pointShadows": "no"}})", "/settings/render/pointShadows: expected bool"},
      {R"({"render": {"vignette": 1.5}})", "/settings/render/vignette: expected a number from 0 to 1"},
      {R"({"render": {"sky": {"texture": "textures/none.png"}}})", "/settings/render/sky: texture: textures/none.png: cannot open file"},
      {R"({"render": {"sky": {"texture": "../secret.png"}}})", "/settings/render/sky: texture: \"../secret.png\" is outside the asset folder"},
      {R"({"render": 5})", "/settings/render: expected an object"},
      {R"({"render": {"fog": {"end": 1e39}}})", "/settings/render/fog/end: expected a number"},
      {R"({"render": {"ambient": [1, 1e39, 0]}})", "/settings/render/ambient: expected [r, g, b]"},
      {R"({"render": {"sky": {"color": [0, 0, 1e39]}}})", "/settings/render/sky: color: expected [r, g, b] or [r, g, b, a]"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // A new folder and a new world for each row, so no state from the row before can hide a
    // failure.
    test::RenderWorld w(sceneDir("bad" + std::to_string(i++), c.settings));
    std::string err;
    ASSERT_FALSE(w->loadSceneNow("S", err)) << c.settings;
    EXPECT_NE(err.find("/scenes/S.json: "), std::string::npos) << err;
    // Searched for rather than compared whole, because the message also carries the temp folder's
    // path, which differs between machines.
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    // The refusal is handed back through `err` alone; it is not also reported to the world's error
    // list.
    EXPECT_TRUE(w.errors.empty()) << w.errors[0];
    EXPECT_EQ(w->objectCount(), 0u) << "nothing of the refused scene is left";
    EXPECT_FALSE(w.render->fogEnabled());
  }
}

TEST(Material, ReadsFromSceneFieldsAndDumpsBack) {
  const char* objects = R"([
    {"name": "A", "components": [{"type": "MeshFilter"},
      {"type": "MeshRenderer", "fields": {"material": {"color": [1, 0.5, 0], "emissive": [0, 0, 2], "unlit": true,
                                                        "texture": "textures/rows.png"}}}]},
    {"name": "B", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer", "fields": {"material": [0, 0, 1, 0.25]}}]},
    {"name": "C", "components": [{"type": "MeshFilter"}, {"type": "SkinnedMeshRenderer"}]}])";
  test::RenderWorld w(sceneDir("mat", "{}", objects));
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("S", err)) << err;
  auto* a = w->findObject("A")->getComponent<MeshRenderer>();
  const Material& m = a->material;
  // The scene gives three numbers, [1, 0.5, 0]; the missing alpha is filled in as 1, which is also
  // why A is not translucent.
  EXPECT_EQ(m.color, Vec4(1, 0.5f, 0, 1));
  EXPECT_EQ(m.emissive, Vec3(0, 0, 2));
  EXPECT_TRUE(m.unlit);
  ASSERT_TRUE(m.image);
  EXPECT_EQ(m.image->width, 4);
  EXPECT_EQ(m.image->height, 8);
  // Rows bottom to top: the file's top rows (red) are the last ones.
  EXPECT_EQ(m.image->pixel(0, 7)[0], 255);
  EXPECT_EQ(m.image->pixel(0, 0)[2], 255);
  EXPECT_FALSE(m.translucent());
  // B uses the short form, a bare colour in place of an object, and its alpha of 0.25 makes it
  // translucent.
  EXPECT_TRUE(w->findObject("B")->getComponent<MeshRenderer>()->material.translucent());
  // The dump names the texture by its path, not its pixels, and writes the alpha out, so it can be
  // fed back to fromJson as is.
  EXPECT_EQ(m.toJson().dump(), R"({"color":[1.0,0.5,0.0,1.0],"texture":"textures/rows.png","emissive":[0.0,0.0,2.0],"unlit":true})");
  // The same file is one image, shared.
  Material again;
  ASSERT_TRUE(Material::fromJson(m.toJson(), again, *w, err)) << err;
  EXPECT_EQ(again.image.get(), m.image.get());
  // A character's body is drawn like any renderer.
  EXPECT_EQ(w.render->renderers().size(), 3u);
  // C is the last object in the scene file, and the list keeps that order, so index 2 is its
  // renderer.
  EXPECT_NE(dynamic_cast<SkinnedMeshRenderer*>(w.render->renderers()[2]), nullptr);
}

TEST(Material, BadMaterialsNameTheKey) {
  struct Case {
    const char* json;
    const char* expect;
  };
  // The last row is well-formed JSON of the wrong kind, so it gets through the parser and must be
  // refused by fromJson itself.
  const Case cases[] = {
      {R"({"colour": [1, 1, 1]})", "colour: unknown key of a material"},
      {R"({"color": [1, 1]})", "color: expected [r, g, b] or [r, g, b, a]"},
      {R"({"emissive": [1, 1, 1, 1]})", "emissive: expected [r, g, b]"},
      {R"({"unlit": 1})", "unlit: expected bool"},
      {R"({"texture": "/etc/passwd"})", "is outside the asset folder"},
      {R"({"texture": "render/textures/broken.png"})", "render/textures/broken.png: cannot decode image"},
      {R"({"gradient": {"middle": [1, 1, 1]}})", "gradient/middle: unknown key"},
      {R"("red")", "expected a material"},
  };
  test::RenderWorld w;
  for (const Case& c : cases) {
    Material m;
    std::string err;
    EXPECT_FALSE(Material::fromJson(Json::parse(c.json), m, *w, err)) << c.json;
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
  }
  // A broken file costs one decode: the second use gets the same answer from the cache.
  EXPECT_EQ(w.render->textures().size(), 0u);
}

TEST(Material, SwapsAtRunTimeAndCopiesWithTheObject) {
  test::RenderWorld w;
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("RenderBox", err)) << err;
  GameObject* box = w->findObject("Box");
  auto* r = box->getComponent<MeshRenderer>();
  Material glass;
  ASSERT_TRUE(w.render->loadTexture(glass, "render/textures/glass.png"));
  EXPECT_TRUE(glass.translucent());
  r->setMaterial(glass);
  EXPECT_EQ(r->material.image.get(), glass.image.get());
  // The script's `set` goes through the field.
  const FieldInfo* f = r->classInfo().findField("material");
  ASSERT_NE(f, nullptr);
  // The least a field needs in order to load: the world, for finding textures. A material refers
  // to no other object, so resolve has nothing to look up.
  struct Ctx : LoadContext {
    World& w;
    explicit Ctx(World& x) : w(x) {}
    World& world() override { return w; }
    GameObject* resolve(const std::string&) override { return nullptr; }
  } ctx(*w);
  ASSERT_TRUE(f->load(*r, Json::parse(R"({"color": [0, 0, 1, 1]})"), ctx, err)) << err;
  EXPECT_EQ(r->material.color, Vec4(0, 0, 1, 1));
  // Loading the field replaces the whole material instead of merging: the new value names no
  // texture, so the glass picture is gone.
  EXPECT_FALSE(r->material.image);
  // Cloned after the swap, so the copy must carry the run-time blue and not the material from the
  // scene file.
  GameObject* copy = w->instantiate(*box);
  EXPECT_EQ(copy->getComponent<MeshRenderer>()->material.color, Vec4(0, 0, 1, 1));
  EXPECT_EQ(w.render->renderers().size(), 3u);
  EXPECT_FALSE(w.render->loadTexture(glass, "render/textures/missing.png"));
  // A missing file shows up twice: as the false returned above and as one line in the world's
  // errors.
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.errors[0], "texture: render/textures/missing.png: cannot open file");
}

TEST(Camera, HighestDepthDrawsAndTheMainCameraIsTagged) {
  test::RenderWorld w;
  // The depth is set after the component is added, so the choice of camera has to look at depths
  // when asked, not when the camera registers.
  auto cam = [&](const char* name, float depth) {
    GameObject* o = w->createObject(name);
    auto* c = o->addComponent<Camera>();
    c->depth = depth;
    return c;
  };
  EXPECT_EQ(w.render->activeCamera(), nullptr);
  Camera* a = cam("A", 0);
  Camera* b = cam("B", 2);
  Camera* c = cam("C", 2);
  EXPECT_EQ(w.render->activeCamera(), b);  // the earlier one on a tie
  // With no camera tagged, the main camera is the one that draws.
  EXPECT_EQ(w.render->mainCamera(), b);
  a->gameObject().setTag(Name("MainCamera"));
  // The tag outranks depth: A has depth 0 against 2, and B goes on drawing.
  EXPECT_EQ(w.render->mainCamera(), a);
  b->setEnabled(false);
  EXPECT_EQ(w.render->activeCamera(), c);
  c->gameObject().setActive(false);
  EXPECT_EQ(w.render->activeCamera(), a);
  b->setEnabled(true);
  EXPECT_EQ(w.render->activeCamera(), b);
  w->destroy(&b->gameObject());
  // A frame is run so that the destroyed object is really gone before the cameras are counted. C
  // is still inactive, which leaves A alone in the list.
  w.frames(1);
  EXPECT_EQ(w.render->activeCamera(), a);
  EXPECT_EQ(w.render->cameras().size(), 1u);
}

TEST(Camera, LooksAlongForwardWithItsFieldOfView) {
  test::RenderWorld w;
  GameObject* o = w->createObject("Cam");
  auto* c = o->addComponent<Camera>();
  o->transform().setPosition(Vec3(1, 2, 3));
  o->transform().setEulerAngles(Vec3(0, 90, 0));  // facing +X
  // Projects a world point and divides by w, giving -1 to 1 across the picture. It holds for
  // points in front of the camera, where w is positive.
  auto ndc = [&](Vec3 p) {
    Vec4 h = c->projectionMatrix(16.0f / 9.0f) * c->viewMatrix() * Vec4(p, 1.0f);
    return Vec3(h) / h.w;
  };
  // Straight ahead lands in the middle; to the right of the view (world -Z here) on the right.
  EXPECT_NEAR(ndc(Vec3(11, 2, 3)).x, 0.0f, 1e-5f);
  EXPECT_NEAR(ndc(Vec3(11, 2, 3)).y, 0.0f, 1e-5f);
  // Two units to the side at ten ahead gives 0.2 / (tan(30) * 16/9), about 0.19.
  EXPECT_GT(ndc(Vec3(11, 2, 1)).x, 0.1f);
  // The top edge of a 60 degree view, 10 units ahead, is tan(30) * 10 up.
  EXPECT_NEAR(ndc(Vec3(11, 2 + 10 * std::tan(glm::radians(30.0f)), 3)).y, 1.0f, 1e-4f);
  c->setFieldOfView(100);
  // The same point moves inwards when the view widens: tan(30) / tan(50) is about 0.48, well
  // inside the two bounds.
  EXPECT_GT(ndc(Vec3(11, 2 + 10 * std::tan(glm::radians(30.0f)), 3)).y, 0.3f);
  EXPECT_LT(ndc(Vec3(11, 2 + 10 * std::tan(glm::radians(30.0f)), 3)).y, 0.6f);
}

TEST(LineRenderer, EndPointFollowsTheObjectUnlessInWorldSpace) {
  test::RenderWorld w;
  GameObject* o = w->createObject("volumeLine");
  auto* l = o->addComponent<LineRenderer>();
  o->transform().setPosition(Vec3(1, 0, 0));
  o->transform().setEulerAngles(Vec3(0, 90, 0));
  l->setEndPosition(Vec3(0, 0, 2.5f));
  EXPECT_TRUE(near3(l->startWorld(), Vec3(1, 0, 0)));
  // The end is local to the object: a quarter turn about Y takes (0, 0, 2.5) to (2.5, 0, 0), and
  // the object's x of 1 makes it 3.5.
  EXPECT_TRUE(near3(l->endWorld(), Vec3(3.5f, 0, 0)));
  l->worldSpace = true;
  // The stored end point is unchanged; the flag alone decides whether the object's transform is
  // applied to it.
  EXPECT_TRUE(near3(l->endWorld(), Vec3(0, 0, 2.5f)));
  EXPECT_EQ(w.render->lines().size(), 1u);
  l->setEnabled(false);
  EXPECT_TRUE(w.render->lines().empty());
}

TEST(RenderSystem, KeepsOnlyLiveComponentsAndFindsThemAgain) {
  test::RenderWorld w;
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("RenderBox", err)) << err;
  RenderSystem& rs = *w.render;
  EXPECT_EQ(rs.renderers().size(), 2u);
  EXPECT_EQ(rs.lights().size(), 1u);
  EXPECT_EQ(rs.cameras().size(), 1u);
  // One is switched off at the component and the other at its object; both ways must take it off
  // the lists at once, without a frame in between.
  w->findObject("Box")->getComponent<MeshRenderer>()->setEnabled(false);
  w->findObject("Lamp")->setActive(false);
  EXPECT_EQ(rs.renderers().size(), 1u);
  EXPECT_TRUE(rs.lights().empty());
  // Rebuilding the lists from the world must give the same answer and not bring the disabled box
  // back.
  rs.rescan();
  EXPECT_EQ(rs.renderers().size(), 1u);
  EXPECT_EQ(rs.cameras().size(), 1u);
  // A scene switch takes everything of the old scene away.
  ASSERT_TRUE(w->loadSceneNow("Room", err)) << err;
  EXPECT_TRUE(rs.renderers().empty());
  EXPECT_TRUE(rs.cameras().empty());
  // Without a window nothing is drawn and there is no picture to read.
  rs.drawFrame();
  Image img;
  EXPECT_FALSE(rs.readPixels(img, err));
  EXPECT_EQ(rs.stats().drawCalls, 0);
}

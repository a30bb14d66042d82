// Static surfaces merged per material and cell: which pieces join, where
// their vertices land, that tiles and mirrored pieces come out as they were
// drawn one by one, the shadow casters apart, and that the merge follows
// renderers being switched off and on (and only then); in a window, the
// merged picture is the one drawn piece by piece.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/model/ModelRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatcher.h"
#include "render/GlRig.h"
#include "render/RenderTestSupport.h"
#include "support/ProcessTemp.h"

using namespace zirna;
using namespace zirna::test;

namespace {

std::string sceneDir(const std::string& name, const std::string& objects) {
  std::string dir = processTemp("static-" + name).string();
  std::filesystem::create_directories(dir + "/scenes");
  std::filesystem::create_directories(dir + "/models");
  std::filesystem::copy_file(ZIRNA_TEST_DIR "/fixtures/models/marked.glb", dir + "/models/marked.glb",
                             std::filesystem::copy_options::overwrite_existing);
  std::ofstream(dir + "/scenes/S.json") << R"({"objects": )" << objects << "}";
  return dir;
}

// A static box: name, position, size, material JSON, extra object keys.
std::string box(const std::string& name, const std::string& pos, const std::string& size, const std::string& mat,
                bool isStatic = true, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "position": )" + pos + extra + R"(, "components": [
      {"type": "MeshFilter", "fields": {"size": )" + size + R"(}},
      {"type": "MeshRenderer", "fields": {"static": )" + (isStatic ? "true" : "false") + R"(, "material": )" + mat + "}}]}";
}

const char* kWall = R"({"color": [0.8, 0.7, 0.6, 1], "tile": [2, 1]})";
const char* kWallShort = R"({"color": [0.8, 0.7, 0.6, 1], "tile": [1, 1]})";
const char* kDark = R"({"color": [0.2, 0.2, 0.2, 1]})";
const char* kGlass = R"({"color": [0.5, 0.6, 0.7, 0.3]})";
const char* kGlow = R"({"color": [1, 1, 0.5, 1], "unlit": true})";

const StaticBatch* batchWith(const StaticBatcher& b, const Vec4& color, const Vec3& near) {
  for (const StaticBatch& s : b.batches()) {
    const Bounds bb = s.mesh->bounds();
    if (s.material.color == color && glm::all(glm::lessThanEqual(bb.min, near)) && glm::all(glm::lessThanEqual(near, bb.max)))
      return &s;
  }
  return nullptr;
}

// The sign each triangle turns with about its vertices' normal: all the same for a mesh that faces out.
int windingSigns(const Mesh& m, int& positive) {
  positive = 0;
  int n = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3, ++n) {
    const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    if (glm::dot(glm::cross(b - a, c - a), m.normals[m.indices[i]]) > 0.0f) ++positive;
  }
  return n;
}

}  // namespace

TEST(StaticBatcher, MergesStaticPiecesByLookAndCell) {
  const std::string objects = "[" +
      box("Wall", "[1, 0.5, 1]", "[2, 1, 0.2]", kWall) + "," +
      // Same look, another tile, turned: joins the wall.
      box("Short", "[3, 0.5, 2]", "[1, 1, 0.2]", kWallShort, true, R"(, "rotation": [0, 90, 0])") + "," +
      // Mirrored: joins too, its triangles turned round.
      box("Mirror", "[1, 0.5, 3]", "[1, 1, 0.2]", kWall, true, R"(, "scale": [-1, 1, 1])") + "," +
      box("Far", "[9, 0.5, 1]", "[2, 1, 0.2]", kWall) + "," +            // another cell
      box("Dark", "[2, 0.5, 2]", "[0.6, 0.6, 0.6]", kDark) + "," +        // another look
      box("Moving", "[1, 0.5, 2]", "[1, 1, 1]", kWall, false) + "," +    // not static
      box("Glass", "[2, 1, 1]", "[1, 1, 0.02]", kGlass) + "," +           // translucent: one by one
      box("Glow", "[2, 2, 2]", "[0.3, 0.3, 0.3]", kGlow) + "," +          // unlit: drawn merged, casts none
      box("Pebble", "[3, 0.1, 3]", "[0.12, 0.12, 0.12]", kDark) + "," +      // small caster
      box("Slab", "[2, -0.1, 2]", "[12, 0.2, 12]", kDark) + "]";          // larger than a cell: alone
  RenderWorld w(sceneDir("merge", objects));
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("S", err)) << err;
  const StaticBatcher& b = w.render->staticBatches();

  const Vec4 wall(0.8f, 0.7f, 0.6f, 1.0f), dark(0.2f, 0.2f, 0.2f, 1.0f);
  const StaticBatch* walls = batchWith(b, wall, Vec3(1, 0.5f, 1));
  ASSERT_NE(walls, nullptr);
  EXPECT_EQ(walls->pieces, 3);  // Wall, Short, Mirror; not Moving, not Far
  EXPECT_EQ(walls->mesh->positions.size(), 3 * 24u);
  EXPECT_EQ(walls->material.tile, Vec2(1.0f));
  // World space: the turned short wall runs along z at x = 3.
  const Bounds bb = walls->mesh->bounds();
  EXPECT_NEAR(bb.max.x, 3.1f, 1e-5f);
  EXPECT_NEAR(bb.max.z, 3.1f, 1e-5f);
  EXPECT_NEAR(bb.min.x, 0.0f, 1e-5f);
  // Tiles in the UVs: the long wall's reach 2 across, the short one's 1.
  float maxU = 0.0f;
  for (size_t i = 0; i < 24; ++i) maxU = std::max(maxU, walls->mesh->uvs[i].x);
  EXPECT_FLOAT_EQ(maxU, 2.0f);
  maxU = 0.0f;
  for (size_t i = 24; i < 48; ++i) maxU = std::max(maxU, walls->mesh->uvs[i].x);
  EXPECT_FLOAT_EQ(maxU, 1.0f);
  // Every triangle, the mirrored ones too, turns the way the box's own do.
  int positive = 0, boxPositive = 0;
  const int n = windingSigns(*walls->mesh, positive);
  const int boxN = windingSigns(*Mesh::box(), boxPositive);
  EXPECT_EQ(positive, boxPositive == boxN ? n : 0);
  EXPECT_EQ(walls->mesh->tangents.size(), walls->mesh->positions.size());

  const StaticBatch* far = batchWith(b, wall, Vec3(9, 0.5f, 1));
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->pieces, 1);
  // Dark and Pebble share a look and a cell; the slab stays alone.
  const StaticBatch* darkOnes = batchWith(b, dark, Vec3(3, 0.1f, 3));
  ASSERT_NE(darkOnes, nullptr);
  EXPECT_EQ(darkOnes->pieces, 2);
  int darkBatches = 0, pieces = 0;
  for (const StaticBatch& s : b.batches()) {
    darkBatches += s.material.color == dark;
    pieces += s.pieces;
    EXPECT_FALSE(s.material.translucent());
  }
  EXPECT_EQ(darkBatches, 2);
  EXPECT_EQ(pieces, 8);  // all static but the glass
  EXPECT_EQ(b.batches().size(), 5u);  // walls, far wall, dark, slab, glow

  // Casters: the lit pieces of the first cell in one, the pebble apart; the far wall, the slab.
  int small = 0, casting = 0;
  for (const StaticCasters& c : b.casters()) {
    casting += c.pieces;
    if (c.small) {
      ++small;
      EXPECT_EQ(c.pieces, 1);
      EXPECT_NEAR(c.mesh->bounds().center().y, 0.1f, 1e-5f);
    }
  }
  EXPECT_EQ(small, 1);
  EXPECT_EQ(casting, 7);  // not the glow, not the glass
  EXPECT_EQ(b.casters().size(), 4u);
}

TEST(StaticBatcher, FollowsRenderersSwitchedOffAndOnAndOnlyThen) {
  const std::string objects = "[" + box("A", "[1, 0.5, 1]", "[1, 1, 1]", kDark) + "," +
                              box("B", "[2, 0.5, 1]", "[1, 1, 1]", kDark) + "]";
  RenderWorld w(sceneDir("follow", objects));
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("S", err)) << err;
  StaticBatcher& b = const_cast<StaticBatcher&>(w.render->staticBatches());
  ASSERT_EQ(b.batches().size(), 1u);
  EXPECT_EQ(b.batches()[0].pieces, 2);
  const uint64_t gen = b.generation();
  EXPECT_FALSE(b.update(*w.render));  // nothing changed: no new merge
  EXPECT_EQ(b.generation(), gen);

  GameObject* a = w->findObject("A");
  ASSERT_NE(a, nullptr);
  a->getComponent<MeshRenderer>()->setEnabled(false);
  EXPECT_EQ(w.render->staticBatches().batches()[0].pieces, 1);
  a->getComponent<MeshRenderer>()->setEnabled(true);
  EXPECT_EQ(w.render->staticBatches().batches()[0].pieces, 2);
  w->findObject("B")->setActive(false);
  EXPECT_EQ(w.render->staticBatches().batches()[0].pieces, 1);
  // A new look on a static renderer is merged in.
  a->getComponent<MeshRenderer>()->setMaterial(Material::flat(Vec4(0, 0, 1, 1)));
  EXPECT_EQ(w.render->staticBatches().batches()[0].material.color, Vec4(0, 0, 1, 1));
  EXPECT_GT(b.generation(), gen);
}

TEST(StaticBatcher, StaticModelPartsLandWhereTheModelDrawsThem) {
  const std::string objects = R"([{"name": "Statue", "position": [5, 0, 1], "rotation": [0, 90, 0], "components": [
      {"type": "ModelRenderer", "fields": {"file": "models/marked.glb", "static": true}}]}])";
  RenderWorld w(sceneDir("model", objects));
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("S", err)) << err;
  const StaticBatcher& b = w.render->staticBatches();
  ASSERT_EQ(b.batches().size(), 3u);  // plinth, green and blue cube: three looks
  // The green cube hangs at the model's +X (0.8, 0.5, 0); turned 90 degrees about y it lies at -z.
  const StaticBatch* green = batchWith(b, Vec4(0, 1, 0, 1), Vec3(5, 0.5f, 0.2f));
  ASSERT_NE(green, nullptr);
  const Vec3 c = green->mesh->bounds().center();
  EXPECT_NEAR(c.x, 5.0f, 1e-4f);
  EXPECT_NEAR(c.y, 0.5f, 1e-4f);
  EXPECT_NEAR(c.z, 0.2f, 1e-4f);
  // The plinth keeps its maps and second UV set.
  const StaticBatch* plinth = nullptr;
  for (const StaticBatch& s : b.batches())
    if (s.material.image) plinth = &s;
  ASSERT_NE(plinth, nullptr);
  EXPECT_TRUE(plinth->material.normalImage);
  EXPECT_EQ(plinth->mesh->uvs2.size(), plinth->mesh->positions.size());
  EXPECT_FLOAT_EQ(plinth->mesh->uvs2[0].x, plinth->mesh->uvs[0].x * 0.5f);
}

// The house's walls, floors and furniture are drawn merged (static): the
// merged picture is the one the pieces drew one by one, in fewer calls.
TEST(RenderGl, StaticSurfacesDrawMergedAndLookTheSame) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("StaticRoom", err)) << err;
  const Image apart = rig.picture();
  const RenderStats one = rig.w.render->stats();
  rig.w->forEachObject([](GameObject& o) {
    for (auto& c : o.components()) {
      auto* m = dynamic_cast<MeshRenderer*>(c.get());
      auto* mr = dynamic_cast<ModelRenderer*>(c.get());
      if (!m && !mr) continue;
      c->setEnabled(false);
      (m ? m->isStatic : mr->isStatic) = true;
      c->setEnabled(true);
    }
  });
  const Image merged = rig.picture();
  const RenderStats st = rig.w.render->stats();
  ASSERT_EQ(merged.width, apart.width);
  int worst = 0;
  EXPECT_LE(channelsOff(apart, merged, worst), 20) << "worst " << worst;
  // The walls and the mirrored box share a look, the crate and the cup another: fewer calls.
  EXPECT_LE(st.drawCalls - st.shadowDrawCalls, one.drawCalls - one.shadowDrawCalls - 3);
  EXPECT_LT(st.shadowDrawCalls, one.shadowDrawCalls);
  EXPECT_TRUE(rig.w.errors.empty()) << rig.w.errors[0];
}

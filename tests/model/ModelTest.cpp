// Models from glTF files: what the loader makes of the fixture files (the
// mirror into the engine's space, the winding, the maps, joints and clips),
// the skinned pose following an Animator's states, and a bad or missing
// model file stopping the game at start with one line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/anim/Animator.h"
#include "platform/model/ModelCache.h"
#include "platform/model/ModelLoader.h"
#include "platform/model/ModelRenderer.h"
#include "render/RenderTestSupport.h"
#include "runner/RunnerKit.h"

using namespace zirna;

namespace {

const std::string kModels = ZIRNA_TEST_DIR "/fixtures/models/";

std::shared_ptr<const Model> load(const std::string& name) {
  std::string err;
  auto m = ModelLoader::load(kModels + name, "models/" + name, err);
  EXPECT_TRUE(m) << err;
  return m;
}

int node(const Model& m, const std::string& name) {
  for (size_t i = 0; i < m.nodes.size(); ++i)
    if (m.nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

const ModelPart& partOn(const Model& m, const std::string& nodeName) {
  for (const ModelPart& p : m.parts)
    if (m.nodes[static_cast<size_t>(p.node)].name == nodeName) return p;
  ADD_FAILURE() << "no part on " << nodeName;
  return m.parts[0];
}

// Which way a mesh's triangles turn about their own normals (+1 or -1, 0 if mixed).
int winding(const Mesh& m) {
  int pos = 0, neg = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]], &c = m.positions[m.indices[i + 2]];
    const float s = glm::dot(glm::cross(b - a, c - a), m.normals[m.indices[i]]);
    (s > 0 ? pos : neg)++;
  }
  return neg == 0 ? 1 : pos == 0 ? -1 : 0;
}

}  // namespace

TEST(ModelLoad, MirroredIntoTheEnginesSpaceWithItsMapsAndWinding) {
  auto m = load("marked.glb");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->parts.size(), 3u);
  // The model faces +Z in the file and in the engine; its right hand (the
  // file's -X) is the engine's right, +X.
  std::vector<Mat4> rest(m->nodes.size());
  m->pose(-1, 0.0f, rest);
  const Vec3 right = Vec3(rest[static_cast<size_t>(node(*m, "RightMarker"))][3]);
  const Vec3 left = Vec3(rest[static_cast<size_t>(node(*m, "LeftMarker"))][3]);
  EXPECT_NEAR(right.x, 0.8f, 1e-5f);
  EXPECT_NEAR(left.x, -0.8f, 1e-5f);
  EXPECT_NEAR(right.y, 0.5f, 1e-5f);
  EXPECT_NEAR(m->bounds.min.y, 0.0f, 1e-5f);
  EXPECT_NEAR(m->bounds.max.x, 0.95f, 1e-5f);
  // Triangles turn the same way about their normals as the engine's own box does.
  const ModelPart& plinthPart = partOn(*m, "Plinth");
  EXPECT_EQ(winding(*plinthPart.mesh), winding(*Mesh::box()));
  // Two UV sets, tangents, and the plinth's base colour, normal and roughness maps.
  const Mesh& plinth = *plinthPart.mesh;
  EXPECT_EQ(plinth.uvs2.size(), plinth.positions.size());
  EXPECT_EQ(plinth.tangents.size(), plinth.positions.size());
  for (size_t i = 0; i < plinth.uvs.size(); ++i) EXPECT_FLOAT_EQ(plinth.uvs2[i].x, plinth.uvs[i].x * 0.5f);
  const Material& mat = m->materials[static_cast<size_t>(plinthPart.material)];
  ASSERT_TRUE(mat.image);
  EXPECT_EQ(mat.image->width, 16);
  EXPECT_TRUE(mat.normalImage);
  EXPECT_TRUE(mat.roughnessImage);
  EXPECT_TRUE(mat.detailed());
  EXPECT_EQ(m->materials[static_cast<size_t>(partOn(*m, "RightMarker").material)].color, Vec4(0, 1, 0, 1));
  for (const ModelPart& p : m->parts) EXPECT_FALSE(p.skinned());
}

TEST(ModelLoad, SkinAndClipsBendThePost) {
  auto m = load("walker.glb");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->parts.size(), 1u);
  const ModelPart& p = m->parts[0];
  ASSERT_TRUE(p.skinned());
  ASSERT_EQ(p.joints.size(), 2u);
  ASSERT_GE(m->findClip("walk"), 0);
  ASSERT_GE(m->findClip("idle"), 0);
  EXPECT_EQ(m->findClip("run"), -1);
  EXPECT_NEAR(m->clips[static_cast<size_t>(m->findClip("walk"))].duration, 1.0f, 1e-4f);
  // The top of the post: straight at rest, a quarter into the walk swung 60 degrees about the knee.
  size_t top = 0;
  for (size_t i = 0; i < p.mesh->positions.size(); ++i)
    if (p.mesh->positions[i].y > p.mesh->positions[top].y) top = i;
  auto skinned = [&](int clip, float t) {
    std::vector<Mat4> nodes(m->nodes.size());
    std::vector<Mat4> joints(p.joints.size());
    m->pose(clip, t, nodes);
    Model::skin(p, nodes, joints.data());
    Mat4 s(0.0f);
    for (int k = 0; k < 4; ++k) s += joints[p.mesh->joints[top][static_cast<size_t>(k)]] * p.mesh->weights[top][k];
    return Vec3(s * Vec4(p.mesh->positions[top], 1.0f));
  };
  const Vec3 rest = skinned(-1, 0.0f);
  EXPECT_NEAR(rest.y, 2.0f, 1e-4f);
  const Vec3 swung = skinned(m->findClip("walk"), 0.25f);
  EXPECT_NEAR(swung.y, 1.5f, 0.1f);
  EXPECT_GT(std::abs(swung.x - rest.x), 0.7f);
  // Mirrored: a turn about the file's +Z that swings the top to the file's -X swings it to the engine's +X.
  EXPECT_GT(swung.x, 0.5f);
  EXPECT_NEAR(skinned(m->findClip("idle"), 0.5f).y, 2.0f, 1e-4f);
}

TEST(ModelLoad, FilesThatAreNoModelSayWhich) {
  std::string err;
  EXPECT_FALSE(ModelLoader::load(kModels + "nothing.glb", "models/nothing.glb", err));
  EXPECT_EQ(err, "models/nothing.glb: cannot open file");
  EXPECT_FALSE(ModelLoader::load(kModels + "broken.glb", "models/broken.glb", err));
  EXPECT_EQ(err.rfind("models/broken.glb: not a glTF model", 0), 0u) << err;
  EXPECT_EQ(err.find('\n'), std::string::npos) << err;
}

// The Animator's state picks the model clip; its time runs the pose.
// Two files embedding the same pictures (a copy of the plinth) get the
// same decoded images from one cache, so their parts can be drawn merged;
// a different picture stays its own.
TEST(ModelLoad, PicturesEmbeddedAlikeAreDecodedOnceAcrossModels) {
  const std::string dir = ::testing::TempDir() + "/model-images-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir + "/models");
  for (const char* copy : {"a.glb", "b.glb"})
    std::filesystem::copy_file(kModels + "marked.glb", dir + "/models/" + copy, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(kModels + "walker.glb", dir + "/models/walker.glb", std::filesystem::copy_options::overwrite_existing);
  ModelCache cache(dir);
  std::string err;
  auto a = cache.get("models/a.glb", err), b = cache.get("models/b.glb", err);
  ASSERT_TRUE(a && b) << err;
  ASSERT_NE(a, b);
  auto striped = [](const Model& m) -> const Material& {
    return m.materials[static_cast<size_t>(partOn(m, "Plinth").material)];
  };
  const Material &ma = striped(*a), &mb = striped(*b);
  ASSERT_TRUE(ma.image && ma.normalImage && ma.roughnessImage);
  EXPECT_EQ(ma.image, mb.image);
  EXPECT_EQ(ma.normalImage, mb.normalImage);
  EXPECT_EQ(ma.roughnessImage, mb.roughnessImage);
  EXPECT_NE(ma.image, ma.normalImage) << "different pictures stay apart";
  // Without a shared cache each file decodes its own.
  EXPECT_NE(striped(*load("marked.glb")).image, ma.image);
}

TEST(ModelRenderer, AnimatorStatesPlayTheModelsClipsByName) {
  test::RenderWorld w;
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("ModelRoom", err)) << err;
  GameObject* walker = w->findObject("Walker");
  auto* r = walker->getComponent<ModelRenderer>();
  auto* a = walker->getComponent<Animator>();
  ASSERT_TRUE(r && a && r->model());
  w.frames(2);
  r->updatePose();
  EXPECT_EQ(r->clip(), r->model()->findClip("idle"));
  a->setBool(Name("walk"), true);
  w.frames(1);
  r->updatePose();
  const int walk = r->model()->findClip("walk");
  EXPECT_EQ(r->clip(), walk);
  const float t0 = r->clipTime();
  const Mat4 j0 = r->joints(0)[1];
  w.frames(9);
  r->updatePose();
  EXPECT_NEAR(r->clipTime() - t0, 9.0f / 60.0f, 1e-3f);
  EXPECT_NE(r->joints(0)[1], j0);
  // Round and round: a state without its own clip loops the model's.
  w.seconds(1.0);
  r->updatePose();
  EXPECT_LT(r->clipTime(), 1.0f);
  // A state mapped to another clip ("hit=walk") plays that one, over the state's length.
  a->setTrigger(Name("hit"));
  w.frames(1);
  r->updatePose();
  EXPECT_TRUE(a->isInState(Name("hit")));
  EXPECT_EQ(r->clip(), walk);
  w.seconds(0.25);
  r->updatePose();
  EXPECT_NEAR(r->clipTime(), a->normalizedTime() * 1.0f, 1e-4f);
  // A state with no model clip of its name shows the rest pose.
  r->clips.clear();
  r->updatePose();
  EXPECT_EQ(r->clip(), -1);
  EXPECT_TRUE(w.errors.empty()) << w.errors[0];
}

TEST(ModelRenderer, ReadAtSceneLoadSharedAndDumpedByPath) {
  test::RenderWorld w;
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("ModelRoom", err)) << err;
  auto* r = w->findObject("Statue")->getComponent<ModelRenderer>();
  ASSERT_TRUE(r->model());
  EXPECT_EQ(r->file.path, "models/marked.glb");
  GameObject* copy = w->instantiate(*w->findObject("Statue"));
  EXPECT_EQ(copy->getComponent<ModelRenderer>()->model(), r->model());
  EXPECT_EQ(w.render->models().size(), 2u);
  EXPECT_FALSE(r->setModel("models/broken.glb"));
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_NE(w.errors[0].find("models/broken.glb: not a glTF model"), std::string::npos) << w.errors[0];
  EXPECT_EQ(r->file.path, "models/marked.glb");
}

// A bad or missing model file in the start scene: one line naming it, exit 2.
TEST(ModelRenderer, BadOrMissingModelFileStopsTheStart) {
  struct Case {
    const char* scene;
    const char* expect;
  };
  const Case cases[] = {
      {"ModelMissing", "scenes/ModelMissing.json: /objects/1/components/0/fields/file: models/missing.glb: cannot open file\n"},
      {"ModelBroken", "scenes/ModelBroken.json: /objects/1/components/0/fields/file: models/broken.glb: not a glTF model"},
  };
  for (const Case& c : cases) {
    test::Result r = test::run(std::string("--scene ") + c.scene + " --frames 1", test::tmp("model-bad"));
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
}

// One node on its own object (a door leaf on its hinge), and the rest without it.
TEST(ModelRenderer, NodeAndHidePickThePartsDrawnOnTheObject) {
  test::RenderWorld w;
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("ModelRoom", err)) << err;
  auto* r = w->findObject("Statue")->getComponent<ModelRenderer>();
  const Model& m = *r->model();
  auto shown = [&] {
    std::vector<std::string> out;
    r->updatePose();
    for (size_t i = 0; i < m.parts.size(); ++i)
      if (r->shows(i)) out.push_back(m.nodes[static_cast<size_t>(m.parts[i].node)].name);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"LeftMarker", "Plinth", "RightMarker"}));
  r->hide = {"RightMarker"};
  EXPECT_EQ(shown(), (std::vector<std::string>{"LeftMarker", "Plinth"}));
  r->hide.clear();
  r->node = "RightMarker";
  EXPECT_EQ(shown(), (std::vector<std::string>{"RightMarker"}));
  for (size_t i = 0; i < m.parts.size(); ++i)
    if (r->shows(i)) {
      EXPECT_EQ(r->partMatrix(i), Mat4(1.0f));  // its pivot on the object
    }
  r->node = "Plinth";
  EXPECT_EQ(shown().size(), 3u);
  EXPECT_TRUE(w.errors.empty());
  r->node = "Nowhere";
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(w.errors.size(), 1u);
}

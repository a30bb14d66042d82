/*
 * Keeps what is needed to draw one model on one object. The model arrives through the scene field
 * or setModel(), and updatePose() then rebuilds the per-part tables if the model, tint, `node` or
 * `hide` changed, picks a clip and time from the Animator, and computes node and joint matrices.
 * The accessors for materials, visibility and matrices read those tables, so updatePose() must run
 * before them.
 */
#include "platform/model/ModelRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/model/ModelCache.h"
#include "platform/model/ModelLoader.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/AssetLibrary.h"

namespace zirna {

namespace {

// Without a RenderSystem there is no shared cache, so one is made for this single read; the model
// outlives it through the returned pointer.
std::shared_ptr<const Model> readModel(World& world, const std::string& path, std::string& err) {
  if (auto* rs = world.system<RenderSystem>()) return rs->models().get(path, err);
  ModelCache once(world.assets().root());
  return once.get(path, err);
}

}  // namespace

bool FieldTraits<ModelFile>::load(const Json& j, ModelFile& v, LoadContext& ctx, std::string& err) {
  if (j.is_null()) {
    v = ModelFile();
    return true;
  }
  if (!j.is_string() || j.get<std::string>().empty()) {
    err = "expected a model file under the asset folder (\"models/x.glb\") or null";
    return false;
  }
  // Filled on the side, so `v` keeps its old value when the read fails.
  ModelFile f;
  f.path = j.get<std::string>();
  f.model = readModel(ctx.world(), f.path, err);
  if (!f.model) return false;
  v = std::move(f);
  return true;
}

void ModelRenderer::onEnable() {
  if (auto* s = world().system<RenderSystem>()) s->addModel(*this);
}

void ModelRenderer::onDisable() {
  if (auto* s = world().system<RenderSystem>()) s->removeModel(*this);
}

// On failure the current model stays in place.
bool ModelRenderer::setModel(const std::string& path) {
  std::string err;
  auto m = readModel(world(), path, err);
  if (!m) {
    world().componentError(*this, err);
    return false;
  }
  file.path = path;
  file.model = std::move(m);
  // Static parts are drawn merged, so the render system must be told that their source changed.
  if (isStatic && enabled())
    if (auto* s = world().system<RenderSystem>()) s->staticChanged();
  return true;
}

Mat4 ModelRenderer::modelMatrix() const {
  // Read from right to left: a point is scaled, then rotated, then moved by `offset`, and last
  // taken through the object's own transform.
  Mat4 local = glm::translate(Mat4(1.0f), offset) * glm::mat4_cast(math::fromEuler(rotation));
  local = glm::scale(local, scale);
  return transform().localToWorld() * local;
}

void ModelRenderer::prepare() {
  const Model* m = model();
  prepared_ = m;
  preparedColor_ = color;
  preparedNode_ = node;
  preparedHide_ = hide;
  // Forces a new pose even if clip and time stay the same, because the matrices are reset below.
  posed_ = false;
  root_ = -1;
  shows_.clear();
  materials_.clear();
  nodes_.clear();
  joints_.clear();
  jointStart_.clear();
  if (!m) return;
  // Which nodes are drawn: under `node` (if named) and not under a hidden one.
  std::vector<uint8_t> under(m->nodes.size(), 0), hidden(m->nodes.size(), 0);
  // One pass is enough because parents come before their children. With frame, leaf (under frame)
  // and knob (under leaf), naming "leaf" gives `under` the values 0, 1, 1.
  for (size_t i = 0; i < m->nodes.size(); ++i) {
    const int parent = m->nodes[i].parent;
    if (m->nodes[i].name == node && root_ < 0) root_ = static_cast<int>(i);
    under[i] = node.empty() || static_cast<int>(i) == root_ || (parent >= 0 && under[static_cast<size_t>(parent)]);
    hidden[i] = std::find(hide.begin(), hide.end(), m->nodes[i].name) != hide.end() || (parent >= 0 && hidden[static_cast<size_t>(parent)]);
  }
  if (!node.empty() && root_ < 0)
    world().componentError(*this, "model \"" + m->path + "\" has no node \"" + node + "\"");
  for (const ModelPart& p : m->parts) {
    const size_t n = static_cast<size_t>(p.node);
    // A skinned part follows joints that may lie anywhere in the tree, so it is not cut down to a
    // subtree: naming any `node` leaves it out.
    shows_.push_back(p.skinned() ? node.empty() && !hidden[n] : under[n] && !hidden[n]);
    Material mat = m->materials[static_cast<size_t>(p.material) < m->materials.size() ? static_cast<size_t>(p.material) : 0];
    mat.color *= color;
    materials_.push_back(std::move(mat));
    // Parts with 3, 0 and 5 joints start at 0, 3 and 3 in the common array.
    jointStart_.push_back(joints_.size());
    joints_.resize(joints_.size() + p.joints.size(), Mat4(1.0f));
  }
  nodes_.assign(m->nodes.size(), Mat4(1.0f));
}

const Material& ModelRenderer::material(size_t part) const { return materials_[part]; }

Mat4 ModelRenderer::partMatrix(size_t part) const {
  const Mat4& at = nodes_[static_cast<size_t>(model()->parts[part].node)];
  // Undoing the named node's own matrix puts its pivot at the origin; the node itself comes out as
  // identity and its children keep their place relative to it.
  return root_ >= 0 ? glm::inverse(nodes_[static_cast<size_t>(root_)]) * at : at;
}

// The pointer leads into `joints_` and is good only until prepare() next rebuilds that array.
const Mat4* ModelRenderer::joints(size_t part) const {
  return model()->parts[part].skinned() ? &joints_[jointStart_[part]] : nullptr;
}

// The first entry whose whole text before '=' equals the state decides, and its lookup is returned
// as it is: there is no second try under the state's own name.
int ModelRenderer::clipFor(const std::string& state) const {
  const Model* m = model();
  for (const std::string& entry : clips) {
    size_t eq = entry.find('=');
    if (eq != std::string::npos && entry.compare(0, eq, state) == 0 && eq == state.size())
      return m->findClip(entry.substr(eq + 1));
  }
  return m->findClip(state);
}

void ModelRenderer::updatePose() {
  if (prepared_ != model() || preparedColor_ != color || preparedNode_ != node || preparedHide_ != hide) prepare();
  const Model* m = model();
  if (!m) return;
  int clip = -1;
  float t = 0.0f;
  if (!m->clips.empty()) {
    // The Animator found is remembered; while there is none, the parents are searched again on
    // each call.
    Animator* a = animator_.get();
    if (!a) {
      a = gameObject().getComponentInParent<Animator>();
      animator_ = Ref<Animator>(a);
    }
    if (a) {
      Animator::Playback p = a->playback();
      if (p.state) clip = clipFor(*p.state);
      // When the state's name finds nothing, the name of the Animator's own clip is tried.
      if (clip < 0 && p.clip) clip = clipFor(p.clip->name);
      if (clip >= 0) {
        const float len = m->clips[static_cast<size_t>(clip)].duration;
        // The state's progress is stretched over the model's clip: 0.25 of a 4-second clip is 1
        // second.
        double time = p.clip && p.clip->length > 0.0f ? static_cast<double>(p.normalized) * len : p.time;
        // At 5 seconds into a 2-second clip, a looping state shows second 1 and any other stays at
        // second 2. Negative times count as 0.
        if (len > 0.0f) time = p.loop ? std::fmod(std::max(time, 0.0), static_cast<double>(len)) : std::clamp(time, 0.0, static_cast<double>(len));
        t = static_cast<float>(time);
      }
    }
  }
  // A rest pose or a finished clip gives the same clip and time on each call, so the matrices are
  // worked out once.
  if (posed_ && clip == clip_ && t == clipTime_) return;
  clip_ = clip;
  clipTime_ = t;
  posed_ = true;
  // Nodes come first, as the joint matrices are made from them.
  m->pose(clip, t, nodes_);
  for (size_t i = 0; i < m->parts.size(); ++i)
    if (m->parts[i].skinned()) Model::skin(m->parts[i], nodes_, &joints_[jointStart_[i]]);
}

// `isStatic` appears in scenes as "static", a word C++ does not allow as a member name.
void ModelRenderer::registerClass(ClassRegistry& r) {
  r.add<ModelRenderer>("ModelRenderer")
      .field("file", &ModelRenderer::file)
      .field("color", &ModelRenderer::color)
      .field("offset", &ModelRenderer::offset)
      .field("rotation", &ModelRenderer::rotation)
      .field("scale", &ModelRenderer::scale)
      .field("clips", &ModelRenderer::clips)
      .field("node", &ModelRenderer::node)
      .field("hide", &ModelRenderer::hide)
      .field("static", &ModelRenderer::isStatic);
}

}  // namespace zirna

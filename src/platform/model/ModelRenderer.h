#pragma once
// Draws a model file (`file`, e.g. "models/bed.glb") on its object, placed
// by `offset`, `rotation` (Euler degrees) and `scale` inside the object's
// space and tinted by `color`. Colliders, navigation and rules keep using
// the object's own MeshFilter and colliders: the model is only its look.
// `node` draws only that node of the model and what hangs under it, with
// the node's pivot on the object (a door leaf on the object that swings);
// `hide` leaves those nodes and what hangs under them out (the leaf, on the
// object that holds the frame).
//
// A skinned model bends on the GPU with the pose of its clips. The clip it
// plays follows the Animator on its object or the nearest parent: the
// current state plays the model's clip of the same name (or the one
// `clips` maps it to, "state=clip"), at the state's normalised time
// stretched over the model clip's length, looping as the state loops.
// A state with no such clip shows the rest pose.
//
// `static` promises that the object stays where it is and the model, its
// tint and pose do not change while the renderer is enabled: its parts are
// then drawn merged with the static surfaces near them (see StaticBatcher).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/model/Model.h"
#include "platform/reflect/FieldTraits.h"

namespace zirna {

class Animator;
class ClassRegistry;

// A model field: the file as the scene names it, read at scene load.
struct ModelFile {
  std::string path;
  std::shared_ptr<const Model> model;
};

template <>
struct FieldTraits<ModelFile> {
  static std::string typeName() { return "model file"; }
  static bool load(const Json& j, ModelFile& v, LoadContext& ctx, std::string& err);
  static Json dump(const ModelFile& v, DumpContext&) { return v.path.empty() ? Json(nullptr) : Json(v.path); }
  static void remap(ModelFile&, const RemapTable&) {}
};

class ModelRenderer : public Component {
 public:
  ModelFile file;
  Vec4 color{1.0f};
  Vec3 offset{0.0f};
  Vec3 rotation{0.0f};
  Vec3 scale{1.0f};
  std::vector<std::string> clips;  // "state=clip"
  std::string node;                // only this node's subtree, pivot on the object
  std::vector<std::string> hide;   // these nodes' subtrees left out
  bool isStatic = false;           // drawn merged (see above)

  void onEnable() override;
  void onDisable() override;

  const Model* model() const { return file.model.get(); }
  // Reads the model at run time (one error line if it cannot be read).
  bool setModel(const std::string& path);
  // The model's space in the world: the object's, then offset, rotation, scale.
  Mat4 modelMatrix() const;
  // A part's material, tinted; whether `node` and `hide` let it be drawn;
  // where an unskinned part lies in the model's space.
  const Material& material(size_t part) const;
  bool shows(size_t part) const { return shows_[part] != 0; }
  Mat4 partMatrix(size_t part) const;

  // Brings the pose up to the animation's state; called before drawing.
  void updatePose();
  // The model clip playing (-1 for the rest pose) and its time, after updatePose().
  int clip() const { return clip_; }
  float clipTime() const { return clipTime_; }
  // Each node's matrix in the model's space, and a skinned part's joint matrices.
  const std::vector<Mat4>& nodeMatrices() const { return nodes_; }
  const Mat4* joints(size_t part) const;

  static void registerClass(ClassRegistry& r);

 private:
  void prepare();
  int clipFor(const std::string& state) const;

  const Model* prepared_ = nullptr;
  Vec4 preparedColor_{1.0f};
  std::string preparedNode_;
  std::vector<std::string> preparedHide_;
  int root_ = -1;  // the node `node` names
  std::vector<uint8_t> shows_;
  std::vector<Material> materials_;
  std::vector<Mat4> nodes_;
  std::vector<Mat4> joints_;          // every skinned part's joint matrices, one after another
  std::vector<size_t> jointStart_;    // where each part's begin
  int clip_ = -1;
  float clipTime_ = 0.0f;
  bool posed_ = false;
  mutable Ref<Animator> animator_;
};

}  // namespace zirna

#pragma once
// A model read from a glTF 2.0 file, already in the engine's space (Y up,
// +Z forward, +X right, left-handed): a tree of nodes with their rest
// poses, mesh parts hung on nodes with their materials, the joints that
// skinned parts bend with, and the animation clips that move the nodes.
// Immutable once loaded and shared by every renderer that names the file.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/mesh/Mesh.h"
#include "platform/render/Material.h"

namespace zirna {

struct ModelNode {
  std::string name;
  int parent = -1;  // parents come before their children
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1.0f};
};

// The joints one skinned part may bend with (the GPU's palette).
inline constexpr unsigned kMaxJoints = 64;

struct ModelJoint {
  int node = 0;
  Mat4 inverseBind{1.0f};  // from the model's space to the joint's, at rest
};

struct ModelPart {
  std::shared_ptr<const Mesh> mesh;
  int material = 0;
  int node = 0;                   // where an unskinned part hangs
  std::vector<ModelJoint> joints;  // a skinned part's joints (its vertices' joint numbers index these)
  bool skinned() const { return !joints.empty(); }
};

struct ModelChannel {
  int node = 0;
  std::vector<float> posTimes, rotTimes, scaleTimes;
  std::vector<Vec3> positions, scales;
  std::vector<Quat> rotations;
};

struct ModelClip {
  std::string name;
  float duration = 0.0f;  // seconds
  std::vector<ModelChannel> channels;
};

class Model {
 public:
  std::string path;  // as the scene names it
  std::vector<ModelNode> nodes;
  std::vector<ModelPart> parts;
  std::vector<Material> materials;
  std::vector<ModelClip> clips;
  Bounds bounds;  // of every part at rest, in the model's space
  size_t maxJoints = 0;

  int findClip(const std::string& name) const;
  size_t triangleCount() const;
  // Every node's model-space matrix with `clip` (or none: -1) at `time`
  // seconds; `out` must hold one matrix a node. Allocates nothing.
  void pose(int clip, float time, std::vector<Mat4>& out) const;
  // A skinned part's joint matrices for node matrices from pose(); `out` must hold one a joint.
  static void skin(const ModelPart& part, const std::vector<Mat4>& nodes, Mat4* out);
};

}  // namespace zirna

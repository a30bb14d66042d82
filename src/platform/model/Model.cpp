/*
 * Samples animation clips and turns a model's node tree into matrices. A caller looks up a clip by
 * name, has pose() fill one model-space matrix a node, and passes those to skin() for each part
 * that bends. The model is only read; the results go into storage the caller has sized.
 */
#include "platform/model/Model.h"

#include <algorithm>

namespace zirna {

namespace {

// The keys either side of `t` and how far between them.
template <class T>
T sample(const std::vector<float>& times, const std::vector<T>& values, float t, T (*mix)(const T&, const T&, float)) {
  // Times outside the keys hold the first or last value, so looping is up to the caller. There
  // must be at least one key.
  if (times.size() == 1 || t <= times.front()) return values.front();
  if (t >= times.back()) return values.back();
  // The time now lies strictly inside, so hi is at least 1 and within range. Keys at 0, 1 and 3
  // with t = 2 give hi = 2, lo = 1 and f = 0.5.
  size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  size_t lo = hi - 1;
  float span = times[hi] - times[lo];
  float f = span > 0.0f ? (t - times[lo]) / span : 0.0f;
  return mix(values[lo], values[hi], f);
}

Vec3 mixVec(const Vec3& a, const Vec3& b, float f) { return a + (b - a) * f; }
// A quaternion and its negative are the same rotation; flipping b takes the shorter way round.
Quat mixRot(const Quat& a, const Quat& b, float f) { return glm::slerp(a, glm::dot(a, b) < 0.0f ? -b : b, f); }

// Scales the rotation's columns, then sets the translation, which equals T * R * S without the
// multiplications.
Mat4 trs(const Vec3& p, const Quat& r, const Vec3& s) {
  Mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1.0f);
  return m;
}

}  // namespace

int Model::findClip(const std::string& name) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

size_t Model::triangleCount() const {
  size_t n = 0;
  for (const ModelPart& p : parts) n += p.mesh->triangleCount();
  return n;
}

void Model::pose(int clip, float time, std::vector<Mat4>& out) const {
  // Local poses first (rest, then what the clip moves), then down the tree.
  for (size_t i = 0; i < nodes.size(); ++i) out[i] = trs(nodes[i].position, nodes[i].rotation, nodes[i].scale);
  if (clip >= 0 && clip < static_cast<int>(clips.size())) {
    for (const ModelChannel& c : clips[static_cast<size_t>(clip)].channels) {
      const ModelNode& n = nodes[static_cast<size_t>(c.node)];
      Vec3 p = c.positions.empty() ? n.position : sample(c.posTimes, c.positions, time, mixVec);
      Quat r = c.rotations.empty() ? n.rotation : sample(c.rotTimes, c.rotations, time, mixRot);
      Vec3 s = c.scales.empty() ? n.scale : sample(c.scaleTimes, c.scales, time, mixVec);
      // Replaces the node's whole rest matrix, which is why tracks the channel lacks were filled
      // from the rest pose.
      out[static_cast<size_t>(c.node)] = trs(p, r, s);
    }
  }
  // Works in place because parents come first: the parent's matrix is already in model space when
  // its child is multiplied.
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].parent >= 0) out[i] = out[static_cast<size_t>(nodes[i].parent)] * out[i];
}

// The inverse bind takes a vertex into the joint's space at rest, and the node's matrix brings it
// back out as posed.
void Model::skin(const ModelPart& part, const std::vector<Mat4>& nodeMats, Mat4* out) {
  for (size_t j = 0; j < part.joints.size(); ++j)
    out[j] = nodeMats[static_cast<size_t>(part.joints[j].node)] * part.joints[j].inverseBind;
}

}  // namespace zirna

#pragma once
// The objects one animated object's clips move: each channel (a child path
// and a property) bound once to its target, with the pose the target had
// when bound (the rest pose: what relative keys add to, and what a state
// that leaves the channel alone puts back). Writes only values that change,
// so a still pose does not mark transforms as moved.
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/AnimClip.h"
#include "platform/anim/AnimController.h"
#include "platform/core/Ref.h"

namespace zirna {

class GameObject;

class AnimRig {
 public:
  // Finds every channel's target under `root`; a path that names no object
  // is passed to `missing` (once per path) and its channels stay unbound.
  void bind(GameObject& root, const std::vector<AnimChannel>& channels,
            const std::function<void(const std::string& path)>& missing);
  void clear() { slots_.clear(); }
  bool empty() const { return slots_.empty(); }

  // The clip's pose at clip time `t`; track j drives channel trackChannel[j].
  void apply(const AnimClip& clip, const std::vector<uint16_t>& trackChannel, float t);
  // Puts these channels back to their rest pose.
  void restore(const std::vector<uint16_t>& channels);

 private:
  struct Slot {
    Ref<GameObject> target;
    AnimProperty property = AnimProperty::Position;
    Vec3 restVec{0.0f};
    Quat restRot{1, 0, 0, 0};
  };
  static void write(Slot& s, const Vec3& v);
  static void write(Slot& s, const Quat& q);
  std::vector<Slot> slots_;
};

}  // namespace zirna

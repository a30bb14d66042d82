#pragma once
// Which colliders touch, step by step: reads the contact manifolds after a
// step, compares with the pairs of the step before and reports the pairs
// that began and ended (ended ones first, each list in pair order, so the
// calls come in the same order on every run). Internal to the physics module.
#include <cstdint>
#include <vector>

#include "platform/physics/PairEvent.h"

class btDispatcher;

namespace zirna::physics {

class BulletScene;
struct ColliderProxy;

class ContactTracker {
 public:
  // Manifold points farther apart than this do not count as touching.
  static constexpr float kContactOffset = 0.02f;

  // Called just before each step. A trigger stops nothing, so its shapes
  // pass through each other and a contact point kept from an earlier step
  // can look deeper and deeper as the two part along its normal: such a pair
  // would never end. Trigger pairs that this step will look at again start
  // with no points; pairs whose objects are both asleep keep theirs, since
  // the step will not look at them.
  static void beforeStep(btDispatcher& dispatcher);
  void update(const BulletScene& scene, btDispatcher& dispatcher, std::vector<PairEvent>& out);
  // Ends every pair of `p` (into `out`, or silently when null).
  void removeCollider(const ColliderProxy& p, std::vector<PairEvent>* out);
  size_t pairCount() const { return pairs_.size(); }

 private:
  struct Pair {
    uint64_t key = 0;  // lower id << 32 | higher id
    bool trigger = false;
    float depth = 0.0f;
    ColliderProxy* a = nullptr;  // the lower id
    ColliderProxy* b = nullptr;
    Vec3 point{0.0f}, normal{0.0f}, relative{0.0f};
  };
  static bool before(const Pair& x, const Pair& y);
  static PairEvent event(const Pair& p, bool begin);

  std::vector<Pair> pairs_, current_, merged_;
  std::vector<PairEvent> begun_;
};

}  // namespace zirna::physics

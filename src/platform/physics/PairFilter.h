#pragma once
// Decides which simulation objects may meet at all (the broadphase pair
// filter): the pairing rules and the ignored pairs. Internal to the physics
// module.
#include <btBulletCollisionCommon.h>

namespace zirna::physics {

class BulletScene;

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const BulletScene& scene) : scene_(scene) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  const BulletScene& scene_;
};

}  // namespace zirna::physics

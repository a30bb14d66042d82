#pragma once
// Ray casts: a walk of the broadphase's bounding-volume trees, nearest
// boxes first and pruned by the closest hit so far, tests each collider
// against its exact shape (boxes, spheres, capsules and hulls in closed
// form; triangle meshes by the physics library). Nothing is allocated per
// ray once the walk's stack has grown to the trees' depth. Internal to the
// physics module.
#include <cstdint>
#include <vector>

#include "platform/core/MathUtil.h"

struct btDbvtBroadphase;
struct btDbvtNode;
class btCollisionObject;
class btTransform;

namespace zirna {
struct RaycastHit;
}

namespace zirna::physics {

struct ColliderProxy;

class RayCaster {
 public:
  struct Entry {
    const btDbvtNode* node;
    float tNear;
  };
  // `direction` of unit length; `maxDistance` finite and above 0. `stack`
  // is scratch space kept between casts.
  static bool cast(const btDbvtBroadphase& broadphase, std::vector<Entry>& stack, const Vec3& origin,
                   const Vec3& direction, float maxDistance, uint32_t layerMask, bool hitTriggers, RaycastHit& hit);
  // The entry distance and outward normal of a ray from outside the shape;
  // false when it misses within `maxT` or starts inside.
  static bool intersect(const ColliderProxy& p, const btCollisionObject& obj, const btTransform& pose,
                        const Vec3& origin, const Vec3& direction, float maxT, float& t, Vec3& normal);
};

}  // namespace zirna::physics

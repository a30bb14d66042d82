/*
 * Passes each pair the broadphase offers to the scene's pairing rules, after recovering the two
 * collision objects from the proxies.
 */
#include "platform/physics/PairFilter.h"

#include "platform/physics/BulletScene.h"

namespace zirna::physics {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  return scene_.objectsMayMeet(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
}

}  // namespace zirna::physics

/*
 * Hands the registry to the body, the collider base and the four collider shapes in turn, so a new
 * physics component becomes known to it by a call added here.
 */
#include "platform/physics/PhysicsClasses.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void registerPhysicsClasses(ClassRegistry& r) {
  Rigidbody::registerClass(r);
  Collider::registerClass(r);
  BoxCollider::registerClass(r);
  SphereCollider::registerClass(r);
  CapsuleCollider::registerClass(r);
  MeshCollider::registerClass(r);
}

}  // namespace zirna

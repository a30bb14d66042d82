#pragma once
// Registers the physics components: Rigidbody, Collider (abstract),
// BoxCollider, SphereCollider, CapsuleCollider, MeshCollider.
namespace zirna {

class ClassRegistry;

void registerPhysicsClasses(ClassRegistry& r);

}  // namespace zirna

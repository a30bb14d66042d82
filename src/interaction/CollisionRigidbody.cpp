#include "interaction/CollisionRigidbody.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void CollisionRigidbody::registerClass(ClassRegistry& r) { r.add<CollisionRigidbody>("CollisionRigidbody"); }

}  // namespace zirna

#include "interaction/BearTrapSpawner.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void BearTrapSpawner::registerClass(ClassRegistry& r) { r.add<BearTrapSpawner>("BearTrapSpawner"); }

}  // namespace zirna

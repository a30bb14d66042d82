#include "interaction/BearTrap.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void BearTrap::registerClass(ClassRegistry& r) { r.add<BearTrap>("BearTrap"); }

}  // namespace zirna

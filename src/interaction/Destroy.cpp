#include "interaction/Destroy.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void Destroy::registerClass(ClassRegistry& r) { r.add<Destroy>("Destroy"); }

}  // namespace zirna

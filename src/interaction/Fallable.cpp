#include "interaction/Fallable.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void Fallable::registerClass(ClassRegistry& r) { r.add<Fallable>("Fallable"); }

}  // namespace zirna

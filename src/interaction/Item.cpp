#include "interaction/Item.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void Item::registerClass(ClassRegistry& r) { r.add<Item>("Item"); }

}  // namespace zirna

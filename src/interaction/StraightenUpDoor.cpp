#include "interaction/StraightenUpDoor.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void StraightenUpDoor::registerClass(ClassRegistry& r) { r.add<StraightenUpDoor>("StraightenUpDoor"); }

}  // namespace zirna

#include "touch/TouchZone.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void TouchZone::registerClass(ClassRegistry& r) {
  r.addStatic("TouchZone.inZone", &TouchZone::inZone);
  r.addStatic("TouchZone.hold", &TouchZone::hold);
}

}  // namespace zirna

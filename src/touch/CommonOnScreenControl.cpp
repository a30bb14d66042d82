/*
 * Registers a bare marker, which ControlLayout looks for when collecting controls.
 */
#include "touch/CommonOnScreenControl.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void CommonOnScreenControl::registerClass(ClassRegistry& r) { r.add<CommonOnScreenControl>("CommonOnScreenControl"); }

}  // namespace zirna

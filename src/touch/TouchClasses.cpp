/*
 * Enters the touch components in the registry by calling each class's own registerClass.
 * TouchZone's call also adds its two shared flags as statics, so these appear once for the class
 * and not per zone. A new touch component needs its line here.
 */
#include "touch/TouchClasses.h"

#include "platform/reflect/ClassRegistry.h"
#include "touch/CommonOnScreenControl.h"
#include "touch/ControlDrag.h"
#include "touch/ControlLayout.h"
#include "touch/ImgFollow.h"
#include "touch/PointerLocation.h"
#include "touch/SwayTut.h"
#include "touch/SwipeScript.h"
#include "touch/TouchZone.h"
#include "touch/WDragRotation.h"

namespace zirna {

void registerTouchClasses(ClassRegistry& registry) {
  TouchZone::registerClass(registry);
  ImgFollow::registerClass(registry);
  WDragRotation::registerClass(registry);
  SwayTut::registerClass(registry);
  SwipeScript::registerClass(registry);
  PointerLocation::registerClass(registry);
  CommonOnScreenControl::registerClass(registry);
  ControlLayout::registerClass(registry);
  ControlDrag::registerClass(registry);
}

}  // namespace zirna

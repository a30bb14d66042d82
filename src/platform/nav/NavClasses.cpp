/*
 * Passes one registry to both navigation component classes, NavSurface before NavAgent.
 */
#include "platform/nav/NavClasses.h"

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"

namespace zirna {

void registerNavClasses(ClassRegistry& r) {
  NavSurface::registerClass(r);
  NavAgent::registerClass(r);
}

}  // namespace zirna

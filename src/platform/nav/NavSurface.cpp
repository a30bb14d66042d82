/*
 * Adds NavSurface to the class registry with its walkable and opens flags as fields.
 */
#include "platform/nav/NavSurface.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void NavSurface::registerClass(ClassRegistry& r) {
  r.add<NavSurface>("NavSurface").field("walkable", &NavSurface::walkable).field("opens", &NavSurface::opens);
}

}  // namespace zirna

#pragma once
// Marks an object as navigation geometry: the triangles of its own
// MeshFilter (not its children's), placed where the object stands when the
// navigation mesh is built. Walls, floors and stairs are walkable surfaces
// (agents walk on whatever faces up); furniture and other props marked
// walkable false are obstacles whose footprint is cut out of the floor.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class NavSurface : public Component {
 public:
  bool walkable = true;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

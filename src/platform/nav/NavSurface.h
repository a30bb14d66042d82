#pragma once
// Marks an object as navigation geometry: the triangles of its own
// MeshFilter (not its children's), placed where the object stands when the
// navigation mesh is built. Walls, floors and stairs are walkable surfaces
// (agents walk on whatever faces up); furniture and other props marked
// walkable false are obstacles whose footprint is cut out of the floor.
// An obstacle without a MeshFilter stands for the colliders of its object
// and its children (triggers left out), so a piece of furniture made of
// parts needs one at its root; a child with a NavSurface of its own stands
// for itself.
//
// A door, gate or lid that opens is marked `opens`: its colliders (with its
// children's) are not cut out, the floor under it becomes a doorway that is
// closed to walking while it stands where it stood when the mesh was built,
// and open once it has swung or slid away from there.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class NavSurface : public Component {
 public:
  bool walkable = true;
  bool opens = false;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

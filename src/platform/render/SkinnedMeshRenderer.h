#pragma once
// The renderer of a character's body. Characters are animated by moving
// their parts' transforms, so it draws exactly like a MeshRenderer; it is
// its own class so that scenes and code can tell bodies from props.
#include "platform/render/MeshRenderer.h"

namespace zirna {

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

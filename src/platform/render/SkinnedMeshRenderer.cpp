/*
 * Registers the class by name along with MeshRenderer, adding no fields here.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void SkinnedMeshRenderer::registerClass(ClassRegistry& r) { r.add<SkinnedMeshRenderer, MeshRenderer>("SkinnedMeshRenderer"); }

}  // namespace zirna

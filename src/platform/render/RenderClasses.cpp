/*
 * Makes the render components known to one registry by passing it to each class's own
 * registerClass. A new component type needs its header and a call here, or this function leaves it
 * out.
 */
#include "platform/render/RenderClasses.h"

#include "platform/render/Camera.h"
#include "platform/model/ModelRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/LightFlicker.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RoomCover.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace zirna {

void registerRenderClasses(ClassRegistry& r) {
  Camera::registerClass(r);
  MeshRenderer::registerClass(r);
  SkinnedMeshRenderer::registerClass(r);
  Light::registerClass(r);
  LightFlicker::registerClass(r);
  ModelRenderer::registerClass(r);
  LineRenderer::registerClass(r);
  RoomCover::registerClass(r);
}

}  // namespace zirna

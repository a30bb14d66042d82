/*
 * Lists the renderer with the render system while enabled, and finds the mesh it draws on the same
 * object.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/World.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/render/RenderSystem.h"

namespace zirna {

void MeshRenderer::onEnable() {
  if (auto* s = world().system<RenderSystem>()) s->addRenderer(*this);
}

void MeshRenderer::onDisable() {
  if (auto* s = world().system<RenderSystem>()) s->removeRenderer(*this);
}

void MeshRenderer::setMaterial(const Material& m) {
  material = m;
  // A merged surface has to be merged again to show the new look. A disabled one needs no call,
  // since enabling it reports the change.
  if (isStatic && enabled())
    if (auto* s = world().system<RenderSystem>()) s->staticChanged();
}

MeshFilter* MeshRenderer::filter() const {
  MeshFilter* f = filter_.get();
  // A found filter is remembered; while there is none, each call looks again, so one added later
  // is picked up.
  if (!f) {
    f = getComponent<MeshFilter>();
    filter_ = Ref<MeshFilter>(f);
  }
  return f;
}

void MeshRenderer::registerClass(ClassRegistry& r) { r.add<MeshRenderer>("MeshRenderer").field("material", &MeshRenderer::material).field("static", &MeshRenderer::isStatic);
}

}  // namespace zirna

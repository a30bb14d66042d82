/*
 * Applies the alternative look once, at creation, so turning the switch on later does not restore
 * the first look. ConfigUnSafe does not check the switch itself: calling it directly changes the
 * look in either case.
 */
#include "boot/ZirnChanger.h"

#include "platform/core/GameObject.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/render/MeshRenderer.h"

namespace zirna {

void ZirnChanger::onCreate() {
  if (!zirnabke) ConfigUnSafe();
}

void ZirnChanger::ConfigUnSafe() {
  if (mesh) mesh->setMaterial(altMat);
  if (teeths) teeths->setActive(false);
  if (eyes) eyes->setActive(false);
  if (hairs) hairs->setActive(true);
  // Without an alternative model the current one stays, so the enemy is not left with nothing to
  // draw.
  if (model && altModel.model) model->file = altModel;
}

void ZirnChanger::registerClass(ClassRegistry& r) {
  r.add<ZirnChanger>("ZirnChanger")
      .field("altMat", &ZirnChanger::altMat)
      .field("mesh", &ZirnChanger::mesh)
      .field("teeths", &ZirnChanger::teeths)
      .field("eyes", &ZirnChanger::eyes)
      .field("hairs", &ZirnChanger::hairs)
      .field("model", &ZirnChanger::model)
      .field("altModel", &ZirnChanger::altModel)
      .op<&ZirnChanger::ConfigUnSafe>("ConfigUnSafe");
  r.addStatic("ZirnChanger.zirnabke", &ZirnChanger::zirnabke);
}

}  // namespace zirna

#include "boot/ZirnChanger.h"

#include "platform/core/GameObject.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/render/MeshRenderer.h"

namespace zirna {

void ZirnChanger::onCreate() {
  if (!zirnabke) ConfigUnSafe();
}

void ZirnChanger::ConfigUnSafe() {
  mesh->setMaterial(altMat);
  teeths->setActive(false);
  eyes->setActive(false);
  hairs->setActive(true);
}

void ZirnChanger::registerClass(ClassRegistry& r) {
  r.add<ZirnChanger>("ZirnChanger")
      .field("altMat", &ZirnChanger::altMat)
      .field("mesh", &ZirnChanger::mesh)
      .field("teeths", &ZirnChanger::teeths)
      .field("eyes", &ZirnChanger::eyes)
      .field("hairs", &ZirnChanger::hairs)
      .op<&ZirnChanger::ConfigUnSafe>("ConfigUnSafe");
  r.addStatic("ZirnChanger.zirnabke", &ZirnChanger::zirnabke);
}

}  // namespace zirna

#include "interaction/Drawer.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void Drawer::onStart() { anim = gameObject().getComponentInParent<Animator>(); }

void Drawer::registerClass(ClassRegistry& r) {
  r.add<Drawer>("Drawer").field("index", &Drawer::index).field("anim", &Drawer::anim);
}

}  // namespace zirna

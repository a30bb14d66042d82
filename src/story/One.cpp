#include "story/One.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/render/MeshRenderer.h"

namespace zirna {

namespace {
constexpr const char* kKrothDoor = "krothDoor";
constexpr const char* kKrothButton = "krothButton";
}  // namespace

void One::FDoor() {
  openedKrothDoor = true;
  GameObject* door = world().findObject(kKrothDoor);
  Ref<Animator> anim = door ? door->getComponent<Animator>() : nullptr;
  anim->play(Name(kKrothDoor), 0.0f);
  GameObject* button = world().findObject(kKrothButton);
  Ref<BoxCollider> box = button ? button->getComponent<BoxCollider>() : nullptr;
  box->setEnabled(false);
}

void One::registerClass(ClassRegistry& r) {
  r.add<One>("One")
      .field("woodRender", &One::woodRender)
      .field("gBrom", &One::gBrom)
      .field("openedKrothDoor", &One::openedKrothDoor)
      .op<&One::FDoor>("FDoor");
  r.addStatic("One.nightTime", &One::nightTime);
}

}  // namespace zirna

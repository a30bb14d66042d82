#pragma once
// The enemy-look switch. While it is off (the boot sets it from the remote
// switch "Zirnabke"; off until then), every enemy model carrying this
// component takes the alternative look as it is created: the body in
// `altMat`, no teeth, no eyes, and hair.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace zirna {

class ClassRegistry;
class MeshRenderer;

class ZirnChanger : public Component {
 public:
  static inline bool zirnabke = false;

  Material altMat;          // the alternative skin
  Ref<MeshRenderer> mesh;   // the enemy's body (a skinned or plain renderer)
  Ref<GameObject> teeths;
  Ref<GameObject> eyes;
  Ref<GameObject> hairs;

  void onCreate() override;
  // The alternative look.
  void ConfigUnSafe();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

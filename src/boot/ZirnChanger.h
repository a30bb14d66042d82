#pragma once
// The enemy-look switch. While it is off (the boot sets it from the remote
// switch "Zirnabke"; off until then), every enemy model carrying this
// component takes the alternative look as it is created: the body in
// `altMat`, no teeth, no eyes, and hair. The enemy as drawn is its model:
// `model` (the enemy's ModelRenderer) then draws `altModel`, the same
// figure in the alternative look (grey skin, empty eyes, no teeth, long
// loose hair), playing the same clips. Parts left unset are skipped.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/model/ModelRenderer.h"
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
  Ref<ModelRenderer> model;  // the enemy's model
  ModelFile altModel;        // the model in the alternative look

  void onCreate() override;
  // The alternative look.
  void ConfigUnSafe();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

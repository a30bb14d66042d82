#pragma once
// Draws its object's MeshFilter mesh with a material. Disabling the
// component hides the object; the material can be swapped at any time.
#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace zirna {

class ClassRegistry;
class MeshFilter;

class MeshRenderer : public Component {
 public:
  Material material;

  void onEnable() override;
  void onDisable() override;

  void setMaterial(const Material& m) { material = m; }
  // The mesh filter on the same object, or nullptr.
  MeshFilter* filter() const;

  static void registerClass(ClassRegistry& r);

 private:
  mutable Ref<MeshFilter> filter_;
};

}  // namespace zirna

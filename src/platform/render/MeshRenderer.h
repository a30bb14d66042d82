#pragma once
// Draws its object's MeshFilter mesh with a material. Disabling the
// component hides the object; the material can be swapped at any time.
// `static` promises that the object stays where it is and keeps its mesh
// and look while the renderer is enabled: it is then drawn merged with the
// static surfaces near it that share its material (see StaticBatcher).
#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace zirna {

class ClassRegistry;
class MeshFilter;

class MeshRenderer : public Component {
 public:
  Material material;
  bool isStatic = false;

  void onEnable() override;
  void onDisable() override;

  void setMaterial(const Material& m);
  // The mesh filter on the same object, or nullptr.
  MeshFilter* filter() const;

  static void registerClass(ClassRegistry& r);

 private:
  mutable Ref<MeshFilter> filter_;
};

}  // namespace zirna

#pragma once
// The shape an object is drawn, collided and walked on with: a procedural
// shape sized by `size`, its full extent on each axis ("box"; "sphere" of
// diameter x; "cylinder" and "capsule" of diameter x and height y; "plane",
// flat, 10 x by 10 z) or an OBJ file under the asset folder (`file`, e.g.
// "meshes/chair.obj", read when the scene loads).
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/mesh/Mesh.h"
#include "platform/reflect/FieldTraits.h"

namespace zirna {

class ClassRegistry;

// A mesh field: the OBJ file as the scene names it ("" for none) and the
// mesh read from it. A file that is missing, unreadable or outside the asset
// folder is refused where it is named.
struct MeshFile {
  std::string path;
  std::shared_ptr<const Mesh> mesh;
};

template <>
struct FieldTraits<MeshFile> {
  static std::string typeName() { return "mesh file"; }
  static bool load(const Json& j, MeshFile& v, LoadContext& ctx, std::string& err);
  static Json dump(const MeshFile& v, DumpContext&) { return Json(v.path); }
  static void remap(MeshFile&, const RemapTable&) {}
};

class MeshFilter : public Component {
 public:
  std::string shape = "box";
  Vec3 size{1.0f};
  MeshFile file;

  // Built on first use from the fields; the same shape and size share one mesh.
  const Mesh& mesh() const;
  std::shared_ptr<const Mesh> sharedMesh() const;
  void setMesh(std::shared_ptr<const Mesh> m) { mesh_ = std::move(m); }

  static void registerClass(ClassRegistry& r);

 private:
  mutable std::shared_ptr<const Mesh> mesh_;
};

}  // namespace zirna

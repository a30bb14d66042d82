/*
 * Gives an object its mesh, either read from an OBJ file while the scene loads or built from a
 * shape name and size when first asked for. The loader checks the path before it touches the disk
 * and fills the field only on success, so a refused name leaves the old value. The component then
 * keeps the first mesh it hands out.
 */
#include "platform/mesh/MeshFilter.h"

#include <filesystem>

#include "platform/core/World.h"
#include "platform/scene/AssetLibrary.h"

namespace zirna {

bool FieldTraits<MeshFile>::load(const Json& j, MeshFile& v, LoadContext& ctx, std::string& err) {
  if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
    v = MeshFile();
    return true;
  }
  if (!j.is_string()) {
    err = "expected a mesh file under the asset folder (\"meshes/x.obj\") or \"\"";
    return false;
  }
  const std::string& path = j.get_ref<const std::string&>();
  if (!AssetLibrary::safePath(path)) {
    err = "\"" + path + "\" is outside the asset folder";
    return false;
  }
  const std::string full = ctx.world().assets().root() + "/" + path;
  std::error_code ec;
  // The error_code form reports trouble by returning false instead of throwing, and a directory
  // gets a message of its own.
  if (!std::filesystem::is_regular_file(full, ec)) {
    err = path + ": " + (std::filesystem::exists(full, ec) ? "not a regular file" : "cannot open file");
    return false;
  }
  std::string why;
  auto mesh = Mesh::loadObj(full, why);
  // loadObj() starts its messages with the full path: root + "/meshes/x.obj:3: ..." becomes
  // "meshes/x.obj:3: ...".
  if (!mesh) {
    // Name the file as the scene names it.
    err = why.compare(0, full.size(), full) == 0 ? path + why.substr(full.size()) : why;
    return false;
  }
  v.path = path;
  v.mesh = std::move(mesh);
  return true;
}

// A mesh from setMesh() comes first, then the file, then the shape. Field changes after the first
// call have no effect until setMesh(nullptr) empties the slot.
std::shared_ptr<const Mesh> MeshFilter::sharedMesh() const {
  if (mesh_) return mesh_;
  if (file.mesh) {
    mesh_ = file.mesh;
  } else if (shape == "plane") {
    // The size scales the primitive's own measures, so x = 2 gives a plane 20 wide; y is not used.
    // The round shapes likewise ignore z.
    mesh_ = Mesh::plane(10.0f * size.x, 10.0f * size.z);
  } else if (shape == "cylinder") {
    mesh_ = Mesh::cylinder(0.5f * size.x, size.y);
  } else if (shape == "sphere") {
    mesh_ = Mesh::sphere(0.5f * size.x);
  } else if (shape == "capsule") {
    mesh_ = Mesh::capsule(0.5f * size.x, size.y);
  } else {
    mesh_ = Mesh::box(size);
  }
  return mesh_;
}

// The reference lives only as long as the mesh is held, so setMesh() may end it.
const Mesh& MeshFilter::mesh() const { return *sharedMesh(); }

void MeshFilter::registerClass(ClassRegistry& r) {
  r.add<MeshFilter>("MeshFilter")
      .field("shape", &MeshFilter::shape)
      .oneOf({"box", "sphere", "cylinder", "capsule", "plane"})
      .field("size", &MeshFilter::size)
      .field("file", &MeshFilter::file);
}

}  // namespace zirna

#include "platform/mesh/MeshFilter.h"

#include "platform/core/World.h"
#include "platform/scene/AssetLibrary.h"

namespace zirna {

std::shared_ptr<const Mesh> MeshFilter::sharedMesh() const {
  if (mesh_) return mesh_;
  if (!file.empty()) {
    std::string err;
    if (file.find("..") == std::string::npos && file.front() != '/') {
      mesh_ = Mesh::loadObj(world().assets().root() + "/" + file, err);
    } else {
      err = "mesh file \"" + file + "\" is outside the asset folder";
    }
    if (!mesh_) {
      world().logError(err);
      mesh_ = Mesh::box(size);
    }
  } else if (shape == "plane") {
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

const Mesh& MeshFilter::mesh() const { return *sharedMesh(); }

void MeshFilter::registerClass(ClassRegistry& r) {
  r.add<MeshFilter>("MeshFilter").field("shape", &MeshFilter::shape).field("size", &MeshFilter::size).field("file", &MeshFilter::file);
}

}  // namespace zirna

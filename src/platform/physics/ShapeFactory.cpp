/*
 * Turns a collider description and a scale into two matching forms: a Bullet shape for the
 * simulation and a RayShape for ray tests. build() first releases what the proxy held, then fills
 * it by kind; convex meshes, and concave ones where those are not allowed, go through buildHull().
 * Triangle meshes are built once per Mesh and counted in meshes_, each collider holding a thin
 * scaled wrapper around the shared shape. A proxy with a triangle mesh must therefore go back
 * through release(), or its share is never given up.
 */
#include "platform/physics/ShapeFactory.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"
#include "platform/physics/ColliderProxy.h"

namespace zirna::physics {

namespace {
// Boxes keep at least this half thickness, so that a flat plane's box still
// has an inside for the contact solver.
constexpr float kMinHalfExtent = 0.005f;
constexpr float kMinRadius = 0.001f;
// An upper limit: thin boxes get a smaller margin in build().
constexpr float kBoxMargin = 0.04f;
constexpr float kHullMargin = 0.01f;

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
}  // namespace

// A triangle mesh shared by scaled wrappers. Members are destroyed in reverse order, so the shape
// goes before the array it reads, and the array before the mesh whose buffers it points into.
struct ShapeFactory::MeshEntry {
  std::shared_ptr<const Mesh> mesh;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  // Proxies whose meshKey names this entry; release() erases the entry when this reaches 0.
  int users = 0;
};

ShapeFactory::ShapeFactory() = default;
ShapeFactory::~ShapeFactory() = default;

bool ShapeFactory::build(const ColliderShape& d, const Vec3& scaleIn, bool allowConcave, ColliderProxy& p,
                         std::string& why) {
  // Done before anything can fail, so after a false return the proxy has no shape and no mesh
  // share.
  release(p);
  // The sign of a mirrored scale is dropped; only sizes matter from here on.
  const Vec3 s = glm::abs(scaleIn);
  RayShape& r = p.ray;
  r = RayShape{};
  switch (d.kind) {
    case ColliderShape::Kind::None:
      // A reason the caller has already put in `why` is kept.
      if (why.empty()) why = "has no shape";
      return false;
    case ColliderShape::Kind::Box: {
      // A size of (10, 0, 10) at scale 1 gives halves of (5, 0.005, 5); the margin below is then
      // 0.0025, half the thinnest side, since the full 0.04 would be thicker than the box.
      Vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(kMinHalfExtent));
      auto box = std::make_unique<btBoxShape>(toBt(half));
      float minHalf = std::min({half.x, half.y, half.z});
      box->setMargin(std::min(kBoxMargin, minHalf * 0.5f));
      p.shape = std::move(box);
      r.kind = RayShape::Kind::Box;
      r.half = half;
      return true;
    }
    case ColliderShape::Kind::Sphere: {
      float radius = std::max(std::fabs(d.radius) * std::max({s.x, s.y, s.z}), kMinRadius);
      p.shape = std::make_unique<btSphereShape>(radius);
      r.kind = RayShape::Kind::Sphere;
      r.radius = radius;
      return true;
    }
    case ColliderShape::Kind::Capsule: {
      int axis = std::clamp(d.axis, 0, 2);
      // Only the two axes across the capsule widen it; the scale along its axis acts on the height
      // alone.
      float across = axis == 0 ? maxAbs(s.y, s.z) : axis == 1 ? maxAbs(s.x, s.z) : maxAbs(s.x, s.y);
      float radius = std::max(std::fabs(d.radius) * across, kMinRadius);
      float height = std::fabs(d.height) * s[axis];
      // The height includes both round caps, while Bullet takes the length between the cap
      // centres. Height 2 with radius 0.5 leaves 1; height 1 or less leaves 0, which is a sphere.
      float segment = std::max(0.0f, height - 2.0f * radius);
      if (axis == 0)
        p.shape = std::make_unique<btCapsuleShapeX>(radius, segment);
      else if (axis == 1)
        p.shape = std::make_unique<btCapsuleShape>(radius, segment);
      else
        p.shape = std::make_unique<btCapsuleShapeZ>(radius, segment);
      r.kind = RayShape::Kind::Capsule;
      r.radius = radius;
      r.halfSegment = segment * 0.5f;
      r.axis = axis;
      return true;
    }
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::ConcaveMesh: {
      if (!d.mesh || d.mesh->positions.empty()) {
        why = "has no mesh to collide with";
        return false;
      }
      if (d.kind == ColliderShape::Kind::ConvexMesh || !allowConcave) return buildHull(*d.mesh, s, p, why);
      const Mesh* key = d.mesh.get();
      if (d.mesh->triangleCount() == 0) {
        why = "has a mesh without triangles";
        return false;
      }
      auto it = meshes_.find(key);
      if (it == meshes_.end()) {
        auto e = std::make_unique<MeshEntry>();
        // Keeps the mesh alive while the entry exists: the array below points into its buffers
        // without copying them, and the map key is its address.
        e->mesh = d.mesh;
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(d.mesh->triangleCount());
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(d.mesh->indices.data());
        part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(uint32_t));
        part.m_numVertices = static_cast<int>(d.mesh->positions.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(d.mesh->positions.data());
        part.m_vertexStride = static_cast<int>(sizeof(Vec3));
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        e->array = std::make_unique<btTriangleIndexVertexArray>();
        e->array->addIndexedMesh(part, PHY_INTEGER);
        e->shape = std::make_unique<btBvhTriangleMeshShape>(e->array.get(), true, true);
        it = meshes_.emplace(key, std::move(e)).first;
      }
      ++it->second->users;
      p.meshKey = key;
      // The scale sits in the wrapper, so colliders of different sizes share one tree. The floor
      // keeps an axis scaled to 0 from collapsing.
      p.shape = std::make_unique<btScaledBvhTriangleMeshShape>(it->second->shape.get(), toBt(glm::max(s, Vec3(1e-4f))));
      r.kind = RayShape::Kind::Generic;
      return true;
    }
  }
  why = "has an unknown shape";
  return false;
}

bool ShapeFactory::buildHull(const Mesh& mesh, const Vec3& s, ColliderProxy& p, std::string& why) {
  std::vector<Vec3> pts(mesh.positions.size());
  for (size_t i = 0; i < pts.size(); ++i) pts[i] = mesh.positions[i] * s;
  btConvexHullComputer hc;
  // Steps by whole Vec3s over the already scaled points; build() has made sure there is at least
  // one.
  hc.compute(&pts[0].x, static_cast<int>(sizeof(Vec3)), static_cast<int>(pts.size()), 0.0f, 0.0f);
  if (hc.vertices.size() == 0) {
    why = "has a mesh without a hull";
    return false;
  }
  auto hull = std::make_unique<btConvexHullShape>();
  // False puts off the bounds update, which the call after the loop does once for all points.
  for (int i = 0; i < hc.vertices.size(); ++i) hull->addPoint(hc.vertices[i], false);
  hull->recalcLocalAabb();
  hull->setMargin(kHullMargin);
  p.shape = std::move(hull);

  // Face planes for exact ray tests; a flat hull (a plane mesh) has no
  // inside and is left to the generic test.
  Vec3 centroid(0.0f);
  for (int i = 0; i < hc.vertices.size(); ++i) centroid += toVec(hc.vertices[i]);
  centroid /= static_cast<float>(hc.vertices.size());
  std::vector<Vec4> planes;
  for (int f = 0; f < hc.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hc.edges[hc.faces[f]];
    const btConvexHullComputer::Edge* e = first;
    Vec3 n(0.0f), anchor = toVec(hc.vertices[first->getSourceVertex()]);
    do {  // Newell's normal of the face's ring
      Vec3 a = toVec(hc.vertices[e->getSourceVertex()]);
      Vec3 b = toVec(hc.vertices[e->getTargetVertex()]);
      n += Vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
      e = e->getNextEdgeOfFace();
    } while (e != first);
    float len = glm::length(n);
    if (len < 1e-12f) continue;
    n /= len;
    float dist = -glm::dot(n, anchor);
    // Planes must face outward, negative on the inside. For a cube of half size 0.5, a normal of
    // (-1, 0, 0) on the face x = 0.5 has dist 0.5 and gives the centre +0.5, so it flips to (1, 0,
    // 0) and -0.5.
    if (glm::dot(n, centroid) + dist > 0.0f) {
      n = -n;
      dist = -dist;
    }
    planes.emplace_back(n, dist);
  }
  // Four faces are the fewest that enclose a volume, and the centroid must lie clearly behind each
  // one; a flat hull fails this.
  bool solid = planes.size() >= 4;
  if (solid)
    for (const Vec4& pl : planes)
      if (glm::dot(Vec3(pl), centroid) + pl.w > -1e-5f) solid = false;
  if (solid) {
    p.ray.kind = RayShape::Kind::Hull;
    p.ray.planes = std::move(planes);
  } else {
    p.ray.kind = RayShape::Kind::Generic;
  }
  return true;
}

void ShapeFactory::release(ColliderProxy& p) {
  // The wrapper goes first because it refers to the shared shape that may be erased below.
  p.shape.reset();
  if (p.meshKey) {
    auto it = meshes_.find(p.meshKey);
    if (it != meshes_.end() && --it->second->users == 0) meshes_.erase(it);
    p.meshKey = nullptr;
  }
}

}  // namespace zirna::physics

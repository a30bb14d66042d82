/*
 * Answers what lies ahead of an object by casting one physics ray, and leaves the answer in static
 * state that later callers read. The queries all go through cast, which clears and refills hit;
 * DetectedTransform also remembers the previous object, and Interactable sorts the new one by its
 * tag. Each query overwrites the last result, so hit has to be read before the next one runs.
 */
#include "player/Tools.h"

#include "frame/Vocabulary.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

bool Tools::cast(const GameObject& from, const Vec3& localDir, float range) {
  const Transform& t = from.transform();
  const Vec3 dir = t.transformDirection(localDir);
  // Cleared ahead of the early returns, so a query that fails for whatever reason leaves an empty
  // record and not the previous object.
  hit = SightHit{};
  PhysicsWorld* physics = from.world().system<PhysicsWorld>();
  // The squared length is compared, so a direction shorter than 1e-6 is refused, a zero vector
  // included.
  if (!physics || range <= 0.0f || glm::dot(dir, dir) < 1e-12f) return false;
  RaycastHit h;
  if (!physics->raycast(t.position(), dir, range, h)) return false;
  hit.collider = Ref<Collider>(h.collider);
  hit.object = Ref<GameObject>(h.gameObject);
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  return true;
}

bool Tools::Ray(const GameObject& startingPoint, float range) { return cast(startingPoint, Vec3(0, 0, range), range); }

bool Tools::RayCastDirection(const GameObject& startingPoint, float range, const Vec3& direction) {
  return cast(startingPoint, direction, range);
}

GameObject* Tools::DetectedTransform(const GameObject& Spoint, float range) {
  // Has to run before cast, which clears hit. Two calls in a row that see A leave A in
  // lastTransform; after a miss there is nothing to move and the older value stays.
  if (GameObject* prev = hit.object.get(); prev && prev != lastTransform.get()) lastTransform = Ref<GameObject>(prev);
  if (!cast(Spoint, Vec3(0, 0, range), range)) return nullptr;
  return hit.object.get();
}

bool Tools::Interactable(const GameObject& Spoint) {
  if (!cast(Spoint, Vec3(0, 0, 3), 3.0f)) return false;
  const Name tag = hit.object->tag();
  Openable = tag == vocab::kTagOpenable;
  Item = tag == vocab::kTagItem;
  Eventable = tag == vocab::kTagEventable;
  return Openable || Item || Eventable;
}

std::string Tools::RayName(const GameObject& startingPoint) {
  GameObject* o = DetectedTransform(startingPoint, 3.0f);
  return o ? o->name() : std::string();
}

// Stands ahead of registerClass because a specialization must be declared before the first use
// that would instantiate it.
template <>
struct FieldTraits<SightHit> {
  static std::string typeName() { return "ray hit"; }
  static bool load(const Json&, SightHit&, LoadContext&, std::string& err) {
    err = "a ray hit cannot be set";
    return false;
  }
  static Json dump(const SightHit& h, DumpContext& ctx) {
    // A hit whose object has since been destroyed is dumped as null too.
    if (!h.object) return nullptr;
    Json j;
    j["object"] = ctx.pathOf(h.object.get());
    j["point"] = Json::array({h.point.x, h.point.y, h.point.z});
    j["normal"] = Json::array({h.normal.x, h.normal.y, h.normal.z});
    j["distance"] = h.distance;
    return j;
  }
  static void remap(SightHit&, const RemapTable&) {}
};

void Tools::registerClass(ClassRegistry& r) {
  r.add<Tools>("Tools");
  r.addStatic("Tools.Openable", &Tools::Openable);
  r.addStatic("Tools.Item", &Tools::Item);
  r.addStatic("Tools.Eventable", &Tools::Eventable);
  r.addStatic("Tools.hit", &Tools::hit);
  r.addStatic("Tools.lastTransform", &Tools::lastTransform);
}

}  // namespace zirna

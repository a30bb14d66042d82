#pragma once
// Sight queries: what lies straight ahead of a scene object within a few
// units. Static ray queries plus a small block of shared state that
// remembers the last ray result and how the object in front of the camera is
// classified. The player's scan drives them every frame; the interaction
// controller reads the shared state when the interact button is pressed.
//
// The shared state lives for the whole process and is not reset by a scene
// load; values from an earlier visit stay until the next query overwrites
// them. The hit record holds handles, so an object destroyed since (or a
// whole scene unloaded) reads as none rather than dangling.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class Collider;
class GameObject;

// The record of the latest ray cast of any query.
struct SightHit {
  Ref<Collider> collider;
  Ref<GameObject> object;  // none: the cast hit nothing
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

class Tools : public Component {
 public:
  static inline bool Openable = false;
  static inline bool Item = false;
  static inline bool Eventable = false;
  static inline SightHit hit;
  static inline Ref<GameObject> lastTransform;

  // Something within `range` along the object's forward direction.
  static bool Ray(const GameObject& startingPoint, float range);
  // Something within `range` along `direction`, read in the object's own
  // frame: a world vector handed in is turned once more by its rotation.
  static bool RayCastDirection(const GameObject& startingPoint, float range, const Vec3& direction);
  // The object hit within `range` ahead, or none; first moves what the
  // previous cast left in `hit` into `lastTransform` if it is new there.
  static GameObject* DetectedTransform(const GameObject& Spoint, float range);
  // Something within 3 units ahead tagged "Openable", "Item" or "Eventable";
  // a hit sets the three flags, a miss leaves them.
  static bool Interactable(const GameObject& Spoint);
  // The name of the object 3 units ahead ("" when nothing is there).
  static std::string RayName(const GameObject& startingPoint);

  static void registerClass(ClassRegistry& r);

 private:
  // Casts from the object's position along its local `localDir`; writes `hit`.
  static bool cast(const GameObject& from, const Vec3& localDir, float range);
};

}  // namespace zirna

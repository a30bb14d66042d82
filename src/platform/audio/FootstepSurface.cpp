/*
 * Chooses the clip for a footstep by casting a ray down from the walker, finding the surface
 * component on or above the object it hits, and taking the next clip of that surface's set. The
 * place in the set is kept by the surface, so walkers on the same floor advance one shared
 * rotation.
 */
#include "platform/audio/FootstepSurface.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
constexpr float kAbove = 0.5f;  // the ray starts this far above the walker's position
const AudioClipRef kNone;
}  // namespace

const AudioClipRef& FootstepSurface::next() {
  if (steps.empty()) return kNone;
  // The modulo here covers a set that shrank since the last step: with next_ at 3 and two clips
  // left, clip 1 plays.
  const AudioClipRef& c = steps[next_ % steps.size()];
  next_ = (next_ + 1) % steps.size();
  return c;
}

FootstepSurface* FootstepSurface::under(const GameObject& walker, float reach) {
  const PhysicsWorld* physics = walker.world().system<PhysicsWorld>();
  if (!physics) return nullptr;
  RaycastHit hit;
  const Vec3 from = walker.transform().position() + Vec3(0.0f, kAbove, 0.0f);
  if (!physics->raycast(from, Vec3(0.0f, -1.0f, 0.0f), reach + kAbove, hit, PhysicsWorld::kDefaultRaycastLayers, false)) return nullptr;
  return hit.gameObject ? hit.gameObject->getComponentInParent<FootstepSurface>() : nullptr;
}

const AudioClipRef& FootstepSurface::stepFor(const GameObject& walker, const AudioClipRef& fallback, float& volume) {
  FootstepSurface* s = under(walker);
  if (!s || !s->isActiveAndEnabled() || s->steps.empty()) return fallback;
  // Scaled only once a surface clip is certain, so the fallback keeps the caller's volume.
  volume *= s->volume;
  return s->next();
}

void FootstepSurface::registerClass(ClassRegistry& r) {
  r.add<FootstepSurface>("FootstepSurface")
      .field("surface", &FootstepSurface::surface)
      .field("steps", &FootstepSurface::steps)
      .field("volume", &FootstepSurface::volume);
}

}  // namespace zirna

#pragma once
// What a floor sounds like underfoot: a set of step clips (boards, stone,
// carpet...) on a collider's object or on an object above it. A walker's
// step takes the next clip of the surface under it, going round the set so
// that two steps in a row never repeat, and no random numbers are drawn.
#include <string>
#include <vector>

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class FootstepSurface : public Component {
 public:
  std::string surface;              // what it is ("wood", "stone", "carpet"), for the dump
  std::vector<AudioClipRef> steps;  // taken in turn
  float volume = 1.0f;              // scales the walker's step

  // The next clip of the set; none when the set is empty.
  const AudioClipRef& next();

  // The surface under `walker`: the first solid collider straight below a
  // point a little above its position (its own colliders are skipped, as
  // every collider holding the ray's start is), within `reach`; nullptr when
  // there is none or it has no surface.
  static FootstepSurface* under(const GameObject& walker, float reach = 3.0f);
  // The clip for a step of `walker`: the surface's next one, else `fallback`.
  // `volume` is scaled by the surface's.
  static const AudioClipRef& stepFor(const GameObject& walker, const AudioClipRef& fallback, float& volume);

  static void registerClass(ClassRegistry& r);

 private:
  size_t next_ = 0;
};

}  // namespace zirna

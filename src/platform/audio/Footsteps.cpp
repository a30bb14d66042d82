/*
 * Turns the ground an object covers into footstep sounds. Each late update adds the horizontal
 * movement since the previous one, and a completed stride plays one clip, chosen by the surface
 * below, at a varied pitch. Enabling clears the reference position, so the next update only
 * records where the object stands.
 */
#include "platform/audio/Footsteps.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/FootstepSurface.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void Footsteps::onStart() {
  source = getComponent<AudioSource>();
  if (!source) world().componentError(*this, "no AudioSource on the object; no steps");
}

void Footsteps::onEnable() { placed_ = false; }

void Footsteps::onLateUpdate() {
  const Vec3 pos = transform().position();
  if (!placed_) {
    last_ = pos;
    placed_ = true;
    return;
  }
  const Vec3 d = pos - last_;
  last_ = pos;
  const float moved = std::sqrt(d.x * d.x + d.z * d.z);
  // A jump across the room is a warp, not walking.
  if (moved > 4.0f * std::max(stride, 0.01f)) {
    travelled_ = 0.0f;
    return;
  }
  travelled_ += moved;
  if (travelled_ < stride || stride <= 0.0f) return;
  // Keeps the remainder, so an update covering several strides still plays one step: 2.0 travelled
  // at a stride of 0.8 leaves 0.4.
  travelled_ = std::fmod(travelled_, stride);
  AudioSource* src = source.get();
  if (!src) return;
  float v = volume;
  const AudioClipRef& clip = FootstepSurface::stepFor(gameObject(), fallback, v);
  if (!clip) return;
  // Varied without drawing from the game's random numbers: the golden ratio's
  // steps spread evenly over the range.
  const float u = std::fmod(static_cast<float>(++count_) * 0.618034f, 1.0f);
  // The first three steps have u near 0.618, 0.236 and 0.854; with the default range the first
  // plays at about 0.962.
  src->pitch = pitchMin + (pitchMax - pitchMin) * u;
  src->playOneShot(clip, v);
}

void Footsteps::registerClass(ClassRegistry& r) {
  r.add<Footsteps>("Footsteps")
      .field("stride", &Footsteps::stride)
      .field("volume", &Footsteps::volume)
      .field("pitchMin", &Footsteps::pitchMin)
      .field("pitchMax", &Footsteps::pitchMax)
      .field("fallback", &Footsteps::fallback)
      .field("source", &Footsteps::source);
}

}  // namespace zirna

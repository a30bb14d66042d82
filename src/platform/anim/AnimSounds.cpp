/*
 * Turns a span of unwrapped play time into one-shot sounds by laying out the clip's cue times
 * again for the laps the span touches.
 */
#include "platform/anim/AnimSounds.h"

#include <cmath>

#include "platform/anim/AnimClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace zirna {

namespace {
constexpr double kMaxLaps = 4.0;  // a huge step through a short loop sounds each cue a few times, not thousands
}

void AnimSounds::play(const AnimClip& clip, bool looping, double from, double to, GameObject& object) {
  if (clip.sounds.empty() || !(to > from)) return;
  AudioSource* src = object.getComponent<AudioSource>();
  AudioSystem* sys = object.world().system<AudioSystem>();
  if (!src || !sys || !src->isActiveAndEnabled()) return;
  const double len = clip.length;
  double first = 0.0, last = 0.0;
  // With a length of 2, the span 3.5 to 4.5 covers laps 1 and 2, so a cue at 0 is tried at 2 and 4
  // and sounds at 4.
  if (looping && len > 0.0) {
    first = std::max(0.0, std::floor(from / len));
    last = std::min(std::floor(to / len), first + kMaxLaps);
  }
  for (double lap = first; lap <= last; lap += 1.0) {
    for (const AnimSound& s : clip.sounds) {
      const double t = s.time + lap * len;
      // Open at the start and closed at the end, so a cue on a frame boundary is not played by
      // both adjoining calls.
      if (t > from && t <= to) src->playOneShot(sys->clip(s.clip), s.volume);
    }
  }
}

}  // namespace zirna

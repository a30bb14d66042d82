/*
 * Notices changes among an object's children by comparing them with a snapshot from the last
 * change, and plays a sound for arrivals and one for departures. The snapshot is first taken at
 * start and renewed on each change. Several arrivals in one frame give a single sound.
 */
#include "platform/audio/ChildSounds.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void ChildSounds::onStart() {
  source = getComponent<AudioSource>();
  // The error does not end the setup: children are still tracked, and later changes pass without
  // sound.
  if (!source)
    world().componentError(*this, "no AudioSource on the object; no sounds");
  remember();
}

void ChildSounds::remember() {
  const auto& kids = gameObject().children();
  count_ = kids.size();
  known_.fill(nullptr);
  std::copy_n(kids.begin(), std::min(kids.size(), kWatched), known_.begin());
}

void ChildSounds::onLateUpdate() {
  const auto& kids = gameObject().children();
  const size_t watched = std::min(count_, kWatched);
  bool joined = kids.size() > count_, left = kids.size() < count_;
  // Comparing the children themselves catches a swap that the count misses: going from A, B to A,
  // C keeps the count at 2, yet C has joined and B has left.
  for (size_t i = 0; i < std::min(kids.size(), kWatched); ++i)
    if (std::find(known_.begin(), known_.begin() + watched, kids[i]) == known_.begin() + watched) joined = true;
  for (size_t i = 0; i < watched; ++i)
    if (std::find(kids.begin(), kids.end(), known_[i]) == kids.end()) left = true;
  if (!joined && !left) return;
  // Renewed before the source is checked, so a change is handled once even if nothing can play it.
  remember();
  AudioSource* src = source.get();
  if (!src) return;
  if (left && removed) src->playOneShot(removed, volume);
  if (joined && added) src->playOneShot(added, volume);
}

void ChildSounds::registerClass(ClassRegistry& r) {
  r.add<ChildSounds>("ChildSounds")
      .field("added", &ChildSounds::added)
      .field("removed", &ChildSounds::removed)
      .field("volume", &ChildSounds::volume)
      .field("source", &ChildSounds::source);
}

}  // namespace zirna

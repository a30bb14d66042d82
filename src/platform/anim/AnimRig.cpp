/*
 * Binds animation channels to transforms and poses them through a flat list of slots, one for each
 * channel and in channel order. The bind step must come first, since it finds the targets and
 * records the rest values that apply and restore read later. Both pass their results to write,
 * which skips a slot without a target.
 */
#include "platform/anim/AnimRig.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace zirna {

void AnimRig::bind(GameObject& root, const std::vector<AnimChannel>& channels,
                   const std::function<void(const std::string& path)>& missing) {
  slots_.clear();
  // Sized up front so that an unbound channel still has its slot; otherwise later channel numbers
  // would shift.
  slots_.resize(channels.size());
  std::vector<std::string> reported;
  for (size_t i = 0; i < channels.size(); ++i) {
    const AnimChannel& ch = channels[i];
    Slot& s = slots_[i];
    s.property = ch.property;
    GameObject* target = ch.path.empty() ? &root : root.find(ch.path);
    if (!target) {
      if (std::find(reported.begin(), reported.end(), ch.path) == reported.end()) {
        reported.push_back(ch.path);
        missing(ch.path);
      }
      continue;
    }
    s.target = Ref<GameObject>(target);
    const Transform& tr = target->transform();
    switch (ch.property) {
      case AnimProperty::Position:
        s.restVec = tr.localPosition();
        break;
      case AnimProperty::Rotation:
        s.restRot = tr.localRotation();
        break;
      case AnimProperty::Scale:
        s.restVec = tr.localScale();
        break;
    }
  }
}

// Serves position and scale alike; the slot's own property picks which one is set.
void AnimRig::write(Slot& s, const Vec3& v) {
  GameObject* o = s.target.get();
  if (!o) return;
  Transform& tr = o->transform();
  if (s.property == AnimProperty::Position) {
    if (tr.localPosition() != v) tr.setLocalPosition(v);
  } else if (tr.localScale() != v) {
    tr.setLocalScale(v);
  }
}

void AnimRig::write(Slot& s, const Quat& q) {
  GameObject* o = s.target.get();
  if (!o) return;
  Transform& tr = o->transform();
  if (tr.localRotation() != q) tr.setLocalRotation(q);
}

// Nothing is range-checked: trackChannel needs an entry for each track, and each entry used must
// be below the slot count.
void AnimRig::apply(const AnimClip& clip, const std::vector<uint16_t>& trackChannel, float t) {
  for (size_t j = 0; j < clip.tracks.size(); ++j) {
    const AnimTrack& track = clip.tracks[j];
    Slot& s = slots_[trackChannel[j]];
    switch (track.property) {
      case AnimProperty::Position: {
        Vec3 v = track.sampleVec(t);
        write(s, track.relative ? s.restVec + v : v);
        break;
      }
      case AnimProperty::Rotation: {
        Quat q = track.sampleRot(t);
        // The rest rotation stands on the left, so the key turns within the rest frame;
        // normalizing takes out the rounding error of the product.
        write(s, track.relative ? glm::normalize(s.restRot * q) : q);
        break;
      }
      case AnimProperty::Scale: {
        Vec3 v = track.sampleVec(t);
        // Relative scale multiplies: a rest of 2 with a key of 1.5 gives 3.
        write(s, track.relative ? s.restVec * v : v);
        break;
      }
    }
  }
}

void AnimRig::restore(const std::vector<uint16_t>& channels) {
  for (uint16_t k : channels) {
    Slot& s = slots_[k];
    if (s.property == AnimProperty::Rotation)
      write(s, s.restRot);
    else
      write(s, s.restVec);
  }
}

}  // namespace zirna

#include "platform/anim/AnimClip.h"

#include <algorithm>
#include <cmath>

namespace zirna {

const char* animPropertyName(AnimProperty p) {
  switch (p) {
    case AnimProperty::Position:
      return "localPosition";
    case AnimProperty::Rotation:
      return "localRotation";
    case AnimProperty::Scale:
      return "localScale";
  }
  return "?";
}

namespace {

// Index i of the key pair [i, i+1] around t and the blend factor; t inside the keys.
size_t keyAt(const std::vector<float>& times, float t, float& f) {
  auto it = std::upper_bound(times.begin(), times.end(), t);
  size_t i = std::min(static_cast<size_t>(std::max<std::ptrdiff_t>(it - times.begin(), 1)) - 1, times.size() - 2);
  float span = times[i + 1] - times[i];
  f = span > 0.0f ? (t - times[i]) / span : 0.0f;
  return i;
}

}  // namespace

Vec3 AnimTrack::sampleVec(float t) const {
  // Written so that a time that is not a number takes the first key.
  if (!(t > times.front())) return values.front();
  if (!(t < times.back())) return values.back();
  float f = 0.0f;
  size_t i = keyAt(times, t, f);
  return glm::mix(values[i], values[i + 1], f);
}

Quat AnimTrack::sampleRot(float t) const {
  if (!(t > times.front())) return rotations.front();
  if (!(t < times.back())) return rotations.back();
  float f = 0.0f;
  size_t i = keyAt(times, t, f);
  return glm::normalize(glm::slerp(rotations[i], rotations[i + 1], f));
}

float AnimClip::localTime(double time, bool looping) const {
  if (!(length > 0.0f) || !std::isfinite(time)) return 0.0f;
  if (looping) {
    double r = std::fmod(time, static_cast<double>(length));
    if (r < 0) r += length;
    return static_cast<float>(r);
  }
  return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(length)));
}

}  // namespace zirna

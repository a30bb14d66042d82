#pragma once
// A keyframed clip: tracks that move the object an animation plays on, or a
// child of it named by a path, over `length` seconds. Each track animates
// one local property (position, rotation or scale) with linear steps between
// keys; rotation keys are Euler angles in degrees, turned into rotations at
// load and blended as rotations (the shorter way round between two keys).
// Immutable once loaded; shared by every object that plays it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"

namespace zirna {

enum class AnimProperty : uint8_t { Position, Rotation, Scale };

const char* animPropertyName(AnimProperty p);  // "localPosition", ...

struct AnimTrack {
  std::string path;  // "" for the object itself, else child names joined by "/"
  AnimProperty property = AnimProperty::Position;
  // Keys are offsets from the pose the target had when it was bound
  // (position added, rotation applied after the rest rotation, scale multiplied).
  bool relative = false;
  std::vector<float> times;  // strictly increasing, from 0
  std::vector<Vec3> values;  // position and scale keys (and the Euler angles of rotation keys)
  std::vector<Quat> rotations;  // rotation keys, as rotations

  Vec3 sampleVec(float t) const;
  Quat sampleRot(float t) const;
};

// A sound the clip makes when its playback passes `time`: `clip` (a file
// under the sound folder) played once on the audio source of the object the
// Animator or Animation is on. A door's creak, a drawer's slide.
struct AnimSound {
  float time = 0.0f;
  std::string clip;
  float volume = 1.0f;
};

class AnimClip {
 public:
  std::string name;
  float length = 0.0f;  // seconds; 0 for a single pose
  bool loop = false;    // wraps around, else holds the last pose
  std::vector<AnimTrack> tracks;
  std::vector<AnimSound> sounds;  // in time order

  // Time inside the clip for `time` seconds of play: wrapped or clamped.
  float localTime(double time, bool looping) const;
};

}  // namespace zirna

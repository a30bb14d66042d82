#pragma once
// Game time (scaled), unscaled time, the frame and fixed-step lengths, the
// time scale and the frame count. Written by the world's frame loop only.
#include <cstdint>

namespace zirna {

class Time {
 public:
  static constexpr float kFixedDelta = 0.02f;

  // Inside a fixed step these read the fixed-step clock, as the physics sees it.
  float time() const { return static_cast<float>(timeD()); }
  double timeD() const { return inFixedStep_ ? fixedTime_ : time_; }
  float deltaTime() const { return inFixedStep_ ? kFixedDelta : delta_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  double unscaledTimeD() const { return unscaledTime_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  float fixedDeltaTime() const { return kFixedDelta; }
  double fixedTime() const { return fixedTime_; }
  float timeScale() const { return scale_; }
  uint64_t frameCount() const { return frames_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class World;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  float delta_ = 0.0f;
  float unscaledDelta_ = 0.0f;
  float scale_ = 1.0f;
  uint64_t frames_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace zirna

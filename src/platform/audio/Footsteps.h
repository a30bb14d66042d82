#pragma once
// Steps for a walker moved by something other than the player's controls (a
// character on the navigation mesh): one step every `stride` units that its
// object travels over the ground, from the surface under it (FootstepSurface),
// played once on the audio source of the same object. Put it on a child at
// the feet with a spatial source, and the steps are heard coming.
#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace zirna {

class AudioSource;
class ClassRegistry;

class Footsteps : public Component {
 public:
  float stride = 0.8f;     // units of ground between two steps
  float volume = 1.0f;     // the one-shot's volume scale
  float pitchMin = 0.9f;   // steps vary their pitch within this range
  float pitchMax = 1.0f;
  AudioClipRef fallback;   // where the ground has no surface
  Ref<AudioSource> source;  // the own object's, taken when it first runs

  void onStart() override;
  void onEnable() override;
  void onLateUpdate() override;

  static void registerClass(ClassRegistry& r);

 private:
  Vec3 last_{0.0f};
  float travelled_ = 0.0f;
  uint32_t count_ = 0;
  bool placed_ = false;
};

}  // namespace zirna

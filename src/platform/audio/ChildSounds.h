#pragma once
// Sounds for objects joining and leaving this one: `added` when an object
// becomes its child, `removed` when a child leaves (moved elsewhere or
// destroyed), each played once on the audio source of the same object. Put
// on a hand it sounds the pick-up and the let-go; on a barricade, a board
// torn off it. Looked at once a frame, after the frame's calls; the children
// it starts with make no sound.
#include <array>

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class AudioSource;
class ClassRegistry;

class ChildSounds : public Component {
 public:
  static constexpr size_t kWatched = 16;  // children told apart; past that only the count is watched

  AudioClipRef added;
  AudioClipRef removed;
  float volume = 1.0f;
  Ref<AudioSource> source;  // the own object's, taken when it first runs

  void onStart() override;
  void onLateUpdate() override;

  static void registerClass(ClassRegistry& r);

 private:
  void remember();
  std::array<const GameObject*, kWatched> known_{};
  size_t count_ = 0;
};

}  // namespace zirna

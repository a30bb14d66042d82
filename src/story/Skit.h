#pragma once
// The story level's opening cut-scene, 12.75 s of game time from its first
// run: the old woman stands idle and then walks (first shot); a second view
// of her opens a door, walks through and the door closes behind her. The
// level script removes the object "Skit" when play begins.
#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class Animator;
class AudioSource;
class ClassRegistry;

class Skit : public Component {
 public:
  Ref<Animator> zirnAnim;   // the first shot: bools "idle", "walk"
  Ref<Animator> zirnAnim2;  // the second shot: bools "idle", "walk", trigger "open"
  Ref<Animator> door;       // the second shot's door: triggers "open", "close"
  AudioClipRef doorOSound;
  AudioClipRef doorCSound;
  Ref<AudioSource> SFX;     // the source of the object "SFX", taken at first run

  void onStart() override;
  Seq skitPlay();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

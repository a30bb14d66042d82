#pragma once
// The sounds a clip makes as it plays (AnimClip::sounds), heard on the audio
// source of the animated object: a drawer's slide, a gate's grind. Objects
// without an audio source, or worlds without sound, play them silently.
namespace zirna {

class AnimClip;
class GameObject;

class AnimSounds {
 public:
  // Plays the sounds of `clip` whose time lies in (from, to], in seconds of
  // play since the clip started (not wrapped: a looping clip's sounds come
  // round on every lap). Nothing when `to` is not past `from`.
  static void play(const AnimClip& clip, bool looping, double from, double to, GameObject& object);
};

}  // namespace zirna

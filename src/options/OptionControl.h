#pragma once
// One control of the options screen: the slider or toggle on its own object
// shows the option named by `key` and sets it. It shows the stored value
// each time it is shown and whenever the options change elsewhere (a
// reset), without calling the control's handlers; its `valueLabel` shows
// a slider's value. With `sample` set, letting go of the slider (or a step
// of it from the keyboard or a script) plays `sampleClip` on
// `sampleSource`, so the player hears the new volume at once.
#include <cstdint>
#include <string>

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class AudioSource;
class ClassRegistry;
class Slider;
class Text;
class Toggle;

class OptionControl : public Component {
 public:
  enum ValueStyle : int { NoValue = 0, Percent = 1, Number = 2 };

  std::string key;            // the option's key in the settings store
  Ref<Text> valueLabel;       // a slider's value, shown as `valueStyle` says
  int valueStyle = NoValue;
  bool sample = false;        // play the sample when the slider is let go
  Ref<AudioSource> sampleSource;
  AudioClipRef sampleClip;

  void onStart() override;
  void onEnable() override;
  void onUpdate() override;

  // Bound to the slider's and the toggle's change handlers.
  void Set(float value);
  void SetOn(bool on);

  // A keyboard or stick step: a slider moves by one notch (`dir` -1 or +1),
  // a toggle turns off (-1) or on (+1). false when the control has none.
  bool step(int dir);
  // Return or the gamepad's button: a toggle flips. false for a slider.
  bool activate();

  static void registerClass(ClassRegistry& r);

 private:
  void show();
  void showValue(float v);
  void playSample();

  int id_ = -1;  // the option, once the key is known
  Ref<Slider> slider_;
  Ref<Toggle> toggle_;
  uint32_t seen_ = ~0u;   // the options' revision last shown
  bool wasPressed_ = false;
  bool showing_ = false;  // setting the control from the options: not a change by the player
};

}  // namespace zirna

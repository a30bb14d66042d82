#pragma once
// The player's arrangement of the on-screen controls of the in-game screen:
// each control (an object marked CommonOnScreenControl) can be moved,
// resized and made fainter, and the whole layout mirrored for left-handed
// play (the look area goes with it). The arrangement is kept in the
// settings store per screen shape (width over height, two decimals), so a
// phone and a tablet each keep their own, and comes back at every start; a
// stored arrangement that no longer fits the screen (a control off the
// screen, a control it does not know) gives way to the default with one
// log line.
//
// Arranging happens from the pause screen: Arrange shows the arranging
// panel over the paused game with every control visible; a finger on a
// control picks it and drags it (kept on the screen); Bigger, Smaller,
// Fainter, Bolder, Mirror and Reset change the picked control or the
// whole layout; Done stores it and goes back to the pause screen.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/sched/Seq.h"

namespace zirna {

class ClassRegistry;
class UiRect;
class UiGraphic;
class Text;
class ImgFollow;

class ControlLayout : public Component {
 public:
  static constexpr const char* kPrefPrefix = "controlsLayout:";

  Ref<GameObject> panel;        // the arranging panel, shown while arranging
  Ref<GameObject> controls;     // the group of the movement controls, shown while arranging
  Ref<GameObject> pauseScreen;  // hidden while arranging, shown again after
  Ref<Text> pickedLabel;        // names the control picked
  float minScale = 0.5f;
  float maxScale = 2.0f;
  float scaleStep = 0.1f;
  float minOpacity = 0.2f;
  float opacityStep = 0.2f;

  // Run-time state.
  bool mirrored = false;
  float opacity = 1.0f;  // of every control, times the alpha it was drawn with
  bool arranging = false;
  Ref<GameObject> picked;

  void onStart() override;
  void onUpdate() override;

  void Arrange();
  void Done();
  void Bigger();
  void Smaller();
  void Fainter();
  void Bolder();
  void Mirror();
  void Reset();

  // From the arranging panel's drag area (screen pixels).
  void pick(Vec2 point);
  void drag(Vec2 delta);

  // The settings-store key of the arrangement for a screen of this size.
  static std::string prefKey(Vec2 screen);

  static void registerClass(ClassRegistry& r);

 private:
  struct Control {
    Ref<GameObject> obj;
    Ref<UiRect> rect;
    std::string name;  // path under the canvas
    bool arrangeable = false;  // moved, resized and faded; otherwise only mirrored (the look area)
    Vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, home{0.0f};  // as the screen was made
    Vec2 at{0.0f};     // the anchored position unmirrored
    float scale = 1.0f;
    bool wasShown = true;
    std::vector<std::pair<Ref<UiGraphic>, float>> alphas;
  };

  // While arranging, every control stays shown (the sight scan hides the
  // interact button each frame it finds nothing ahead, paused or not).
  Seq KeepShown();
  void collect();
  void apply();
  void keepOnScreen(Control& c);
  bool fits() const;
  void toDefault();
  void load();
  void store();
  Control* find(GameObject* o);
  Vec2 screen() const;

  std::vector<Control> controls_;
  std::vector<std::pair<Ref<ImgFollow>, Ref<UiRect>>> knobs_;
  bool groupWasShown_ = true;
  std::string key_;
  Vec2 lastScreen_{0.0f};
};

}  // namespace zirna

#pragma once
// The options screen: a panel over the menu or the pause screen whose
// controls the player can reach without a pointer. One item has the focus,
// marked by its `marks` entry (shown only on the focused item): up and down
// (the arrows, W and S, the stick) move it along `items`; left and right
// move the focused slider a notch or turn its toggle off or on; Return,
// Space or the gamepad's A press its button or flip its toggle; the pause
// key (Escape, Start) closes the screen. Fingers and the mouse use every
// control directly. It reads the input only while shown.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;

class OptionsScreen : public Component {
 public:
  std::vector<Ref<GameObject>> items;  // in focus order: controls and buttons
  std::vector<Ref<GameObject>> marks;  // the focus mark of each item
  int focus = 0;
  float repeatDelay = 0.4f;  // a held direction repeats after this long...
  float repeatEvery = 0.1f;  // ...this often (unscaled time: the game may be paused)

  void onEnable() override;
  void onUpdate() override;

  // Shows the screen with the focus on the first item; hides it.
  void Open();
  void Close();
  // Every option back to its default.
  void ResetAll();
  // Moves the focus to item `index` (kept within the items).
  void Focus(int index);
  // Whether a press of the close key in this frame is this screen's: it is
  // shown and was not opened in this frame, or the key closed it in this
  // frame. The same whichever of the two reads the key first, so a screen
  // under it that takes the key too (the pause screen) can leave it alone.
  bool takesCloseKey() const;

  static void registerClass(ClassRegistry& r);

 private:
  // -1, 0 or +1 for an axis, with the edges and the repeat of a held direction.
  int direction(float value, int& held, float& heldFor, float dt) const;
  void moveFocus(int by);
  void showMarks();
  void activateFocused();

  int heldV_ = 0;
  int heldH_ = 0;
  float heldVFor_ = 0.0f;
  float heldHFor_ = 0.0f;
  uint64_t openedFrame_ = 0;  // in that frame the key that opened it is not read
  uint64_t closedByKeyFrame_ = 0;  // 0: never
};

}  // namespace zirna

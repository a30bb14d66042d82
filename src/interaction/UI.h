#pragma once
// The in-game screen's controller. This file holds the part the player's
// state works through: the interact button and what is being looked at, the
// on-screen groups the player hides and shows, the overlays, the caption
// line and the trap release flag, with the caption clearing and the red
// flash. The interact, drop and throw handlers, the key map, captions, pause
// and the sandbox sliders join this class with the interaction work.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class Animator;
class ClassRegistry;
class Drawer;
class Item;
class Text;
class UiImage;

class UI : public Component {
 public:
  Ref<GameObject> openButton;      // the interact button
  Ref<Drawer> drawer;              // the openable being looked at
  Ref<Animator> curAnim;           // its animation controller
  Ref<Item> item;                  // the item being looked at
  Ref<GameObject> controls;        // the on-screen movement controls
  Ref<GameObject> pauseBtn;
  Ref<GameObject> modBttn;
  Ref<GameObject> crouchButn;
  Ref<GameObject> suitButn;
  Ref<GameObject> bearTrapButton;  // held to work free of a bear trap
  Ref<UiImage> bearTrapProg;       // the release progress, by its fill
  Ref<UiImage> blk;                // the black overlay of fades
  Ref<UiImage> blood;              // the red flash
  Ref<Text> cc;                    // the caption line
  bool releasingTrap = false;      // the release button is held
  bool haltClear = false;          // a caption is held; Clear leaves it

  // Empties the caption line unless a caption is being held.
  void Clear();
  // Red flash: the blood image at full opacity at once, then fading out
  // over 1.5 s. A new flash restarts a running one.
  void BloodFade();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

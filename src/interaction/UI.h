#pragma once
// The in-game screen's controller: what the interact, drop and throw buttons
// do with the thing in front of the camera (drawers and doors, items, the
// planks and the broken step, the jail door, the safe, the night-event
// button, the suit), the on-screen keys of the touch controls, and the
// head-up display: the caption line and its held captions in three
// languages, the red flash, pause and the way back to the menu, the jump
// button and crouch icon, the trap release button, the one-time unlock of
// the sandbox panel and the sandbox placement line.
//
// The player's sight scan tells it every frame what is being looked at
// (`drawer`, `curAnim`, `item`) and shows or hides the interact button.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiSprite.h"

namespace zirna {

class Animator;
class ClassRegistry;
class Drawer;
class Item;
class LineRenderer;
class ModPanel;
class One;
class Player;
class PlayerMod;
class RotateCamera;
class Text;
class UiImage;

class UI : public Component {
 public:
  Ref<ModPanel> mp;                // the sandbox panel (its throw button)
  Ref<LineRenderer> volumeLine;    // the sandbox placement line
  Ref<GameObject> openButton;      // the interact button
  Ref<GameObject> dropButton;      // shown while an item is carried
  Ref<GameObject> crouchButn;
  Ref<GameObject> controls;        // the on-screen movement controls
  Ref<GameObject> suitButn;        // takes the suit off
  Ref<GameObject> bearTrapButton;  // held to work free of a bear trap
  Ref<GameObject> blkAnim;         // the animated black overlay of the level's events
  Ref<GameObject> pauseScreen;
  Ref<GameObject> pauseBtn;
  Ref<GameObject> modPanel;        // the sandbox panel's root
  Ref<GameObject> jumpBttn;
  Ref<GameObject> modBttn;         // opens the sandbox panel
  Ref<Text> objectiveTxt;          // the objective line
  Ref<Text> cc;                    // the caption line
  Ref<UiImage> blk;                // the black overlay of fades
  Ref<UiImage> bearTrapProg;       // the release progress, by its fill
  Ref<UiImage> blood;              // the red flash
  Ref<UiImage> stateImg;           // the crouch icon
  UiSprite crouch, stand;          // its two pictures
  Ref<Player> p;
  Ref<PlayerMod> pmod;
  Ref<RotateCamera> rc;            // its OriginTransform is the camera
  Ref<One> one;                    // the level script
  Ref<Animator> curAnim;           // the looked-at openable's controller
  Ref<Drawer> drawer;              // the openable being looked at
  Ref<Item> item;                  // the item being looked at
  bool releasingTrap = false;      // the release button is held
  bool haltClear = false;          // a caption is held; Clear leaves it
  bool JdoorLocked = true;         // the jail door is still locked
  bool crouched = false;           // which crouch icon is shown
  float zero = 0.0f;               // sideways and vertical end of the placement line
  bool reduceFlashes = false;      // the player's choice, read when the scene starts: flashes and cuts fade gently

  void onStart() override;
  void onUpdate() override;  // the on-screen keys

  // The interact button: open or close, pick up, or the named object's rule.
  void InteractButton();
  // Lets the carried item fall from the hand.
  void Drop();
  // Throws the carried item.
  void Throw();
  // A plank: a loose one is picked up; a nailed one is knocked loose by the
  // hammer in hand, or asks for a hammer.
  void HandleWoodPlanks(GameObject* woodT);
  // The carried plank goes into the broken step for good.
  void SetWoodPlank();
  // The jail door: any item unlocks it, then it opens and closes.
  void HandleJDoor();
  // The safe opens with its key.
  void HandleSafe();
  // Keeps `drawer` on the first looked-at openable once there is one.
  Seq WaitUntilFirstGrab();

  // Shows the caption for `cayse` in the device's language and holds it
  // for 4 s (5 s "tavik2", 6 s "tavik3"); an unknown key holds the line.
  void Caption(std::string cayse);
  // The hold of the captions ends (the earliest pending release ends it).
  void ChangeHalt();
  // Empties the caption line unless a caption is being held.
  void Clear();
  // Red flash: the blood image at full opacity at once, then fading out
  // over 1.5 s. A new flash restarts a running one. With reduced flashes
  // it rises to a softer red over 0.5 s before fading out the same way.
  void BloodFade();
  // The red of a death that stays: shown at once (faded up over 0.4 s when
  // already up), or risen to gently with reduced flashes.
  void BloodStay();
  // A cut to black (the endings): at once, or a 0.8 s fade with reduced flashes.
  void BlackCut();
  // The animated black overlay of the endings shown or hidden; with reduced
  // flashes it fades in over 0.8 s.
  void BlackOverlay(bool shown);
  // The pause screen on (time stands still) or off.
  void Pause();
  // Back to the menu, time running again.
  void MainMenu();
  void JumpButtonOn();
  // Pressed on and released from the trap release button.
  void Hold(int da);
  void NotHold(int da);
  // The sandbox panel, shown once per installation.
  void Modd();
  // The placement line `val` units long, the hold spot at its end.
  void OnVolineChange(float val);
  void OnVolineSizeChange(float val);

  // The caption text of `cayse` in `language` ("Portuguese", "Spanish",
  // anything else English), or null when the key is not known.
  static const char* captionText(const std::string& cayse, const std::string& language);
  // Seconds a caption of `cayse` is held.
  static float captionHold(const std::string& cayse);

  static void registerClass(ClassRegistry& r);

 private:
  // Suit on or off: to black, and the change 2 s later.
  void changeSuit();
  void toggleSuit();
  // The carried item dropped or thrown; false when nothing is carried.
  bool letGo(bool thrown);
  void toggleCrouchIcon();
  Seq gentleBlood();
  // The loudest the scream and the jump scares may be, from the options.
  void capStartles(float cap);
  // Reduced flashes and the loudness cap from the player's options.
  void applyComfort();
  // Escape on the options screen over the pause screen closes the options
  // and leaves the game paused.
  bool optionsTakePauseKey() const;
  uint32_t optionsSeen_ = 0;  // the options' revision last applied
};

}  // namespace zirna

#pragma once
// The story level's script, on the object "Manager" (which also carries the
// background music's audio source). It sets the level up when it first
// runs, hands the player control once the opening cut-scene is over
// (`StartNight`), runs the level's events as trigger volumes send their
// names (a floor that breaks, two bells, a laugh, the night-event room),
// the night event itself (`StartFEvent`, from the teddy) and the three
// endings that lead back to the menu.
//
// Apart from the set-up, `FDoor` (the night-event button, called by the
// interaction controller) and `StartFEvent` (the teddy's message), every
// operation is reached by name from the scene. All waits and fades run in
// game time and stand still while the game is paused.
#include <vector>

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace zirna {

class Animator;
class AudClips;
class AudioSource;
class ClassRegistry;
class FirstPersonController;
class FollowLook;
class MeshRenderer;
class Rigidbody;
class UI;

class One : public Component {
 public:
  // Day or night for the next level start; chosen in the menu, kept for the
  // whole run of the game and read once, when the level starts.
  static inline bool nightTime = true;

  Ref<UI> ui;
  Ref<GameObject> player;             // the object tagged "Player"
  Ref<Animator> tavik;                // the prisoner; only its object is shown and hidden
  Ref<Animator> bell1, bell2;         // each bell's object also rings with its own audio source
  Ref<AudioSource> SFX;               // the shared one-shot source "SFX"
  Ref<AudioSource> bkGround;          // the background music, on this object
  Ref<AudClips> auds;                 // the sound bank
  Ref<FirstPersonController> fp;      // the player's movement
  Ref<FollowLook> fl;                 // the tracker that turns the view, found at nightfall
  Ref<MeshRenderer> woodRender;       // the plank preview at the broken step
  Ref<GameObject> brom;               // the night-event character
  Ref<GameObject> gBrom;              // the wearable suit it leaves behind
  Ref<GameObject> loseSet;            // the lose endings' set, state "Lose2"
  Material skyMat;                    // the sky of the day look
  std::vector<Ref<Rigidbody>> rigidbodies;  // the breakable floor: "piece", then "piece1".."piece7"
  AudioClipRef breakFloor;            // the floor breaking
  AudioClipRef frLaugh;               // the night event starts
  bool openedKrothDoor = false;       // the night-event room's door was opened
  bool walkedinFrTrig = false;        // the player walked into that room after it opened
  bool fArrived = false;              // the night-event character reached its stop
  bool lost = false;                  // the outside death has begun
  bool startedNight = false;          // play has begun

  void onStart() override;  // first run: Cache

  // The level's set-up: look-ups, the night content and the prisoner
  // hidden, the floor pieces collected, the day look when it is day.
  void Cache();
  // From the end of the cut-scene: theme music, about 7 s of black with
  // the objective, then the controls, the pause button and the prisoner.
  Seq StartNight();
  // The floor's pieces fall; the seven numbered ones through the player.
  void BreakFloor();
  // A bell swings from the start and rings.
  void Bell1();
  void Bell2();
  // The old woman's laugh on "SFX".
  void Laugh();
  // The night-event button: the room's door opens, the button goes dead.
  void FDoor();
  // The room's entrance: counts only once the door is open.
  void FTrig();
  // The night-event character's stop.
  void FFTrig();
  // The night event: a laugh, then (once the player is in the room) the
  // character rises and comes, the view turned to it, and it is left
  // behind as the suit.
  Seq StartFEvent();
  // The endings: killed outside (about 3.6 s), the lose ending (10 s) and
  // the long lose ending (77 s); each loads the menu.
  Seq Outside();
  Seq Lose();
  Seq Lose2();

  static void registerClass(ClassRegistry& r);

 private:
  // The lose endings' first step: the door gone, the player gone, the set shown.
  void beginLose();
  // The laugh (entry 4 of the bank's `Dclips`) once on `on`.
  void playLaugh(AudioSource& on);
  // A scene object the events act on; a missing one is one error line.
  GameObject* sceneObject(const char* name);
};

}  // namespace zirna

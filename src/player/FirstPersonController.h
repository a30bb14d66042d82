#pragma once
// First-person movement: moves the player's body from the joystick axes
// "Horizontal" and "Vertical" by one step per physics step, crouches (C: a
// toggle, or while held when the player chose hold to crouch),
// jumps (Space), takes a longer step on stairs, plays footsteps and stops
// walking when told the player is falling.
//
// The step is a direct displacement in the body's own frame, `Speed` units
// long at most, and is not scaled by time. Any movement counts as walking
// for the animation, the footsteps and the shared hold flag, straight
// forward or back included; no input leaves the player "idle" and silent.
//
// On a slope no steeper than `slopeLimit` the step follows the slope (the
// same step across the ground, up or down it) and the body holds still
// when it stands: gravity only presses it into the slope. A steeper slope
// is not stood on; the body slides off it.
#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class Animator;
class AudioSource;
class CapsuleCollider;
class ClassRegistry;
class Player;
class RotateCamera;
class Rigidbody;

class FirstPersonController : public Component {
 public:
  // Taken from the own object when the component first runs.
  Ref<GameObject> myTransform;   // the body that is moved
  Ref<Rigidbody> myRigidbody;    // receives the jump velocity
  Ref<RotateCamera> rc;          // for the stored look speed
  Ref<AudioSource> a;            // plays the footsteps
  Ref<Player> p;                 // read for `invincible`
  Ref<CapsuleCollider> coll;     // its height changes with crouching

  float walkSoundRate = 0.6f;  // seconds between footsteps
  float Speed = 0.05f;         // current step length per physics step
  AudioClipRef walkSound;
  bool crouched = false;
  bool canWalk = false;  // set whenever the component is enabled
  bool falling = false;  // set by SetFall, cleared on landing on "Floor"
  bool grounded = false;  // touching "Floor" or "StairHelper": jumping allowed
  float nextFireTime = 0.0f;  // game time at which the next footstep may sound
  float walkSpeed = 0.05f;
  float stairSpeed = 0.07f;
  float crouchSpeed = 0.02f;
  float slopeLimit = 45.0f;  // steepest slope walked and stood on, degrees
  // Bools "walk" and "idle" (driven by movement), "Walk" and "Idle" (by Stop),
  // trigger "dead".
  Ref<Animator> anim;

  void onStart() override;
  void onEnable() override;
  void onUpdate() override;
  void onFixedUpdate() override;
  void onContactEnter(const Contact& c) override;
  void onContactExit(const Contact& c) override;

  // Crouch (step crouchSpeed, capsule height 1) or stand up (walkSpeed, 2).
  void CrouchToggle();
  // Upward velocity (0, 5, 0) when grounded, replacing any horizontal one.
  void Jump();
  // Footstep timing, run by each walking step.
  void WalkRate();
  // Stops the player until the component is enabled again.
  void Stop();
  // Sets the look speed and keeps it in the settings store as "rSpeed".
  void OnSliderChange(float value);
  // The start of a fall: walking ends unless the player is invincible.
  void SetFall();

  static void registerClass(ClassRegistry& r);

 private:
  // The normal of a sloping walkable ground under the feet, if the body
  // stands on one (false on level ground, in the air or on a steeper slope).
  bool onWalkableSlope(Vec3& normal) const;

  float sceneLookSpeed_ = 15.0f;  // the look speed the scene gave, before the stored one
  uint32_t optionsSeen_ = 0;      // the options' revision last followed
};

}  // namespace zirna

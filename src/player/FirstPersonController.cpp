#include "player/FirstPersonController.h"

#include "frame/Vocabulary.h"
#include "options/GameOptions.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/FootstepSurface.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/reflect/ClassRegistry.h"
#include "player/Player.h"
#include "player/RotateCamera.h"
#include "touch/TouchZone.h"

namespace zirna {

namespace {
const Name kHorizontal{Input::kAxisHorizontal};
const Name kVertical{Input::kAxisVertical};
const Name kKeyCrouch{"C"};
const Name kKeyJump{"Space"};
const Name kWalk{"walk"};
const Name kIdle{"idle"};
const Name kStopWalk{"Walk"};
const Name kStopIdle{"Idle"};
constexpr float kCrouchHeight = 1.0f;
constexpr float kStandHeight = 2.0f;
constexpr float kJumpSpeed = 5.0f;
// Ground this much farther below the feet than they would touch still counts
// as stood on (the body rests a little above what holds it).
constexpr float kGroundMargin = 0.08f;
// Ground flatter than this (about 0.8 degrees) is level: nothing to hold.
constexpr float kLevel = 0.9999f;
// Moving away from the ground faster than this is a jump, not a stand.
constexpr float kLeaving = 0.5f;
}  // namespace

void FirstPersonController::onStart() {
  GameObject& self = gameObject();
  myTransform = &self;
  myRigidbody = self.getComponent<Rigidbody>();
  coll = self.getComponent<CapsuleCollider>();
  rc = self.getComponent<RotateCamera>();
  a = self.getComponent<AudioSource>();
  p = self.getComponent<Player>();
  // Missing parts the movement needs every step: one line each, then the
  // movement goes on without them rather than failing every step.
  if (!anim) world().componentError(*this, "anim is not set; walking is not animated");
  if (!a) world().componentError(*this, "no AudioSource on the object; no footsteps");
  Speed = walkSpeed;
  sceneLookSpeed_ = rc->RotationSpeed;
  optionsSeen_ = GameOptions::of(world()).revision();
  // The stored look speed, when the player has set one; else the scene's.
  // (A world without the options, as in a bare test room, reads the store itself.)
  if (const GameOptions* options = GameOptions::find(world())) {
    if (options->stored(GameOptions::LookSpeed)) rc->RotationSpeed = options->lookSpeed();
  } else if (const PrefsStore* prefs = world().service<PrefsStore>(); prefs && prefs->hasKey(vocab::kPrefLookSpeed)) {
    rc->RotationSpeed = prefs->getFloat(vocab::kPrefLookSpeed, rc->RotationSpeed);
  }
}

void FirstPersonController::onEnable() { canWalk = true; }

void FirstPersonController::onUpdate() {
  const GameOptions& options = GameOptions::of(world());
  if (options.revision() != optionsSeen_) {
    // Changed on the options screen while playing: a reset gives the scene's look speed back.
    optionsSeen_ = options.revision();
    if (RotateCamera* cam = rc.get())
      cam->RotationSpeed = options.stored(GameOptions::LookSpeed) ? options.lookSpeed() : sceneLookSpeed_;
  }
  const Input* input = world().service<Input>();
  if (!input) return;
  if (options.holdCrouch()) {
    // Crouched while the key is held.
    if (input->keyDown(kKeyCrouch) && !crouched) CrouchToggle();
    if (input->keyUp(kKeyCrouch) && crouched) CrouchToggle();
  } else if (input->keyDown(kKeyCrouch)) {
    CrouchToggle();
  }
  if (input->keyDown(kKeyJump)) Jump();
}

bool FirstPersonController::onWalkableSlope(Vec3& normal) const {
  const PhysicsWorld* physics = world().system<PhysicsWorld>();
  const CapsuleCollider* capsule = coll.get();
  if (!physics || !capsule || !capsule->enabled() || capsule->direction() != 1) return false;
  // Straight down from the centre of the capsule's lower cap: on a plane
  // tilted by a, the cap touches it r / cos(a) below that point.
  const float r = capsule->radius(), below = std::max(0.0f, 0.5f * capsule->height() - r);
  const Transform& t = capsule->transform();
  const Vec3 foot = t.transformPoint(capsule->center()) - Vec3(0.0f, below, 0.0f);
  const float cosLimit = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 89.0f)));
  RaycastHit hit;
  if (!physics->raycast(foot, Vec3(0.0f, -1.0f, 0.0f), r / cosLimit + kGroundMargin, hit, PhysicsWorld::kDefaultRaycastLayers,
                        false))
    return false;
  const Vec3 n = hit.normal;
  if (n.y >= kLevel || n.y < cosLimit || hit.distance > r / n.y + kGroundMargin) return false;
  normal = n;
  return true;
}

void FirstPersonController::onFixedUpdate() {
  Vec3 slope;
  const bool onSlope = onWalkableSlope(slope);
  if (onSlope && myRigidbody && !myRigidbody->isKinematic() && myRigidbody->useGravity()) {
    // Standing on the slope, not leaving it: what gravity built up along it
    // is dropped, and from now on it only presses the body into the slope.
    const Vec3 v = myRigidbody->velocity();
    const float away = glm::dot(v, slope);
    if (away <= kLeaving) {
      myRigidbody->setVelocity(slope * std::min(away, 0.0f));
      const Vec3 g = world().system<PhysicsWorld>()->gravity();
      myRigidbody->addForce(-(g - slope * glm::dot(g, slope)), ForceMode::Acceleration);
    }
  }
  if (!canWalk) return;
  const Input* input = world().service<Input>();
  Vec3 step(input ? input->axis(kHorizontal) : 0.0f, 0.0f, input ? input->axis(kVertical) : 0.0f);
  // Shortened to at most one step; a shorter vector is moved as it is.
  const float len = glm::length(step);
  if (len > Speed) step *= Speed / len;
  Transform& body = myTransform->transform();
  if (onSlope && step != Vec3(0.0f)) {
    // The same step across the ground, raised or lowered to stay on the slope.
    Vec3 across = body.transformDirection(step);
    across.y = -(slope.x * across.x + slope.z * across.z) / slope.y;
    body.translate(across, true);
  } else {
    body.translate(step);
  }
  // Any movement at all is walking, straight ahead or back included.
  const bool walking = step.x != 0.0f || step.z != 0.0f;
  if (Animator* an = anim.get()) {
    an->setBool(kWalk, walking);
    an->setBool(kIdle, !walking);
  }
  if (walking) WalkRate();
  TouchZone::hold = walking;
}

void FirstPersonController::WalkRate() {
  const Time& time = world().time();
  const float now = time.time();
  if (now - walkSoundRate > nextFireTime) {
    // The next footstep has been due for more than an interval (the player
    // stood still): this step is silent and the next one sounds.
    nextFireTime = now - time.deltaTime();
  } else if (now > nextFireTime) {
    if (AudioSource* src = a.get()) {
      src->pitch = world().random().range(0.7f, 1.0f);
      // The floor underfoot picks the step's sound; `walkSound` where it has none.
      float volume = 1.0f;
      const AudioClipRef& step = FootstepSurface::stepFor(gameObject(), walkSound, volume);
      src->playOneShot(step, volume);
    }
    nextFireTime = now + walkSoundRate;
  }
}

void FirstPersonController::CrouchToggle() {
  crouched = !crouched;
  if (crouched) {
    Speed = crouchSpeed;
    coll->setHeight(kCrouchHeight);
  } else {
    Speed = walkSpeed;
    coll->setHeight(kStandHeight);
  }
}

void FirstPersonController::Jump() {
  if (grounded) myRigidbody->setVelocity(Vec3(0.0f, kJumpSpeed, 0.0f));
}

void FirstPersonController::onContactEnter(const Contact& c) {
  const GameObject& other = *c.gameObject;
  if (other.compareTag(vocab::kTagStairHelper)) {
    if (!crouched) Speed = stairSpeed;
    grounded = true;
  }
  if (other.compareTag(vocab::kTagFloor)) {
    falling = false;  // the fall is over; walking does not come back with it
    grounded = true;
  }
}

void FirstPersonController::onContactExit(const Contact& c) {
  const GameObject& other = *c.gameObject;
  if (other.compareTag(vocab::kTagStairHelper) && !crouched) Speed = walkSpeed;
  // Leaving the stairs keeps `grounded`; only leaving the floor clears it.
  if (other.compareTag(vocab::kTagFloor)) grounded = false;
}

void FirstPersonController::SetFall() {
  falling = true;
  if (!p->invincible) canWalk = false;
}

void FirstPersonController::Stop() {
  canWalk = false;
  anim->setBool(kStopIdle, true);
  anim->setBool(kStopWalk, false);
  setEnabled(false);
}

void FirstPersonController::OnSliderChange(float value) {
  rc->RotationSpeed = value;
  if (GameOptions* options = GameOptions::find(world())) {
    options->set(GameOptions::LookSpeed, value);
  } else if (PrefsStore* prefs = world().service<PrefsStore>()) {
    prefs->setFloat(vocab::kPrefLookSpeed, value);
  }
}

void FirstPersonController::registerClass(ClassRegistry& r) {
  r.add<FirstPersonController>("FirstPersonController")
      .field("myTransform", &FirstPersonController::myTransform)
      .field("myRigidbody", &FirstPersonController::myRigidbody)
      .field("rc", &FirstPersonController::rc)
      .field("a", &FirstPersonController::a)
      .field("p", &FirstPersonController::p)
      .field("coll", &FirstPersonController::coll)
      .field("walkSoundRate", &FirstPersonController::walkSoundRate)
      .field("Speed", &FirstPersonController::Speed)
      .field("walkSound", &FirstPersonController::walkSound)
      .field("crouched", &FirstPersonController::crouched)
      .field("canWalk", &FirstPersonController::canWalk)
      .field("falling", &FirstPersonController::falling)
      .field("grounded", &FirstPersonController::grounded)
      .field("nextFireTime", &FirstPersonController::nextFireTime)
      .field("walkSpeed", &FirstPersonController::walkSpeed)
      .field("stairSpeed", &FirstPersonController::stairSpeed)
      .field("crouchSpeed", &FirstPersonController::crouchSpeed)
      .field("slopeLimit", &FirstPersonController::slopeLimit)
      .field("anim", &FirstPersonController::anim)
      .op<&FirstPersonController::CrouchToggle>("CrouchToggle")
      .op<&FirstPersonController::Jump>("Jump")
      .op<&FirstPersonController::WalkRate>("WalkRate")
      .op<&FirstPersonController::Stop>("Stop")
      .op<&FirstPersonController::OnSliderChange>("OnSliderChange")
      .op<&FirstPersonController::SetFall>("SetFall");
}

}  // namespace zirna

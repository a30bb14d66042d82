/*
 * Drives the story level from set-up to its endings. Cache runs first and fills the references
 * that the later operations use; StartNight then hands over control and finds the view tracker
 * that StartFEvent needs. The night event is tied together by flags: FDoor sets openedKrothDoor,
 * which lets FTrig set walkedinFrTrig, and FFTrig sets fArrived, while StartFEvent waits for the
 * last two frame by frame. Outside, Lose and Lose2 are timed sequences that finish by loading the
 * menu scene.
 */
#include "story/One.h"

#include <string>

#include "enemies/Folloe.h"
#include "enemies/FollowLook.h"
#include "frame/Vocabulary.h"
#include "interaction/UI.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/FirstPersonController.h"
#include "story/AudClips.h"

namespace zirna {

namespace {
constexpr int kNumberedPieces = 7;
constexpr float kFade = 1.0f;
const Name kBellSwing{"bell_swing"};
const Name kKrothDoorState{"krothDoor"};
const Name kZirnaOutsideState{"zirnaOutside"};
const Name kLose2State{"Lose2"};
const Name kBlock{"block"};
const Name kDead{"dead"};

// Gives null both when the object is missing and when it lacks the component, so one check covers
// either case.
template <class T>
T* componentOf(World& w, const char* name) {
  GameObject* o = w.findObject(name);
  return o ? o->getComponent<T>() : nullptr;
}
}  // namespace

void One::onStart() { Cache(); }

void One::Cache() {
  World& w = world();
  ui = w.findFirst<UI>();
  player = w.findWithTag(vocab::kTagPlayer);
  fp = player ? player->getComponent<FirstPersonController>() : nullptr;
  bkGround = getComponent<AudioSource>();
  // The background source is the level's music: the player's music volume.
  if (bkGround) bkGround->music = true;

  auds = w.findFirst<AudClips>();
  if (!auds) w.log("auds null");

  SFX = componentOf<AudioSource>(w, vocab::kObjSfx);
  tavik = componentOf<Animator>(w, vocab::kObjPrisoner);
  bell1 = componentOf<Animator>(w, vocab::kObjBell1);
  bell2 = componentOf<Animator>(w, vocab::kObjBell2);
  // The preview is the step's own renderer where the step carries one; the
  // game's broken-step template keeps it on a part of its own, named by the
  // scene.
  if (MeshRenderer* step = componentOf<MeshRenderer>(w, vocab::kObjBrokenStep)) woodRender = step;
  CapsuleCollider* body = player ? player->getComponent<CapsuleCollider>() : nullptr;

  // Hidden here until their moment: the prisoner comes back at the end of StartNight, `brom` in
  // StartFEvent.
  if (brom) brom->setActive(false);
  if (tavik) tavik->gameObject().setActive(false);
  if (woodRender) woodRender->setEnabled(false);

  // The floor: "piece" stays solid for the player, the numbered pieces fall through him.
  rigidbodies.clear();
  // The list has just been emptied, so running Cache again does not collect the pieces twice.
  if (Rigidbody* first = componentOf<Rigidbody>(w, vocab::kObjFloorPiece)) rigidbodies.emplace_back(first);
  PhysicsWorld* physics = w.system<PhysicsWorld>();
  for (int n = 1; n <= kNumberedPieces; ++n) {
    const std::string name = vocab::kObjFloorPiece + std::to_string(n);
    GameObject* piece = w.findObject(name);
    Rigidbody* rb = piece ? piece->getComponent<Rigidbody>() : nullptr;
    // A missing piece, or one without a rigid body, is left out, so BreakFloor meets no empty
    // entries from here and the list may hold fewer than eight.
    if (!rb) continue;
    BoxCollider* box = piece->getComponent<BoxCollider>();
    if (physics && box && body) physics->ignoreCollision(*box, *body);
    rigidbodies.emplace_back(rb);
  }

  if (!nightTime) {
    if (auto* look = w.system<RenderSystem>()) {
      look->setFogEnabled(false);
      look->setSky(skyMat);
    }
  }
}

// Counted from the call: black is reached at 1 s, the objective shows until 6 s while the black
// fades out, and the controls and the prisoner appear at 7 s.
Seq One::StartNight() {
  startedNight = true;
  bkGround->stop();
  bkGround->clip = auds->theme;
  bkGround->play();
  ui->blk->crossFadeAlpha(1.0f, kFade);
  co_await waitSeconds(1.0f);

  // The swap from cut-scene to player waits for the fade to finish, so it happens behind the
  // black.
  if (GameObject* skit = sceneObject(vocab::kObjSkit)) world().destroy(skit);
  player->setActive(true);
  fl = world().findFirst<FollowLook>();
  ui->objectiveTxt->gameObject().setActive(true);
  co_await waitSeconds(5.0f);

  ui->pauseBtn->setActive(true);
  ui->blk->crossFadeAlpha(0.0f, kFade);
  ui->objectiveTxt->gameObject().setActive(false);
  co_await waitSeconds(1.0f);

  ui->controls->setActive(true);
  tavik->gameObject().setActive(true);
}

// Gravity alone would not move a body held by its constraints, so each piece is released as well.
void One::BreakFloor() {
  for (Ref<Rigidbody>& rb : rigidbodies) {
    rb->setConstraints(RigidbodyConstraints::None);
    rb->setUseGravity(true);
  }
  SFX->playOneShot(breakFloor);
}

void One::Bell1() {
  bell1->play(kBellSwing, 0.0f);
  bell1->gameObject().getComponent<AudioSource>()->play();
}

void One::Bell2() {
  bell2->play(kBellSwing, 0.0f);
  bell2->gameObject().getComponent<AudioSource>()->play();
}

void One::Laugh() { playLaugh(*SFX); }

// The flag is set before the look-ups, so the room's entrance counts even if the door object is
// missing and only an error is logged.
void One::FDoor() {
  openedKrothDoor = true;
  if (GameObject* door = sceneObject(vocab::kObjKrothDoor)) {
    Ref<Animator> anim = door->getComponent<Animator>();
    anim->play(kKrothDoorState, 0.0f);
  }
  if (GameObject* button = sceneObject(vocab::kObjKrothButton)) {
    Ref<BoxCollider> box = button->getComponent<BoxCollider>();
    // Without its collider the button can no longer be hit, so it is pressed once.
    box->setEnabled(false);
  }
}

// Walking in before the door is open is not remembered; the trigger has to arrive again
// afterwards.
void One::FTrig() {
  if (openedKrothDoor) walkedinFrTrig = true;
}

// Ends the chase in order: following stops, the block animation is triggered, and the flag
// releases the loop in StartFEvent.
void One::FFTrig() {
  Ref<Folloe> follower = brom->getComponent<Folloe>();
  follower->follow = false;
  Ref<Animator> anim = brom->getComponent<Animator>();
  anim->setTrigger(kBlock);
  fArrived = true;
}

// Has two open-ended waits, first for the player to enter the room, then for the character to
// arrive. The rest takes 5 s: 3 s of standing, 1 s to black and 1 s back.
Seq One::StartFEvent() {
  if (!fp) fp = world().findFirst<FirstPersonController>();
  bkGround->playOneShot(frLaugh);
  co_await waitSeconds(1.0f);
  while (!walkedinFrTrig) co_await nextFrame();

  ui->controls->setActive(false);
  brom->setActive(true);  // it rises and comes on its own: its following is set in the scene
  // Until it stops: the player stands (also after crouching again) and the view turns to it.
  while (!fArrived) {
    // CrouchToggle flips the state, so it is called only while crouched; calling it every frame
    // would make the player bob up and down.
    if (fp->crouched) fp->CrouchToggle();
    if (!fl->Track) fl->Track = true;
    co_await nextFrame();
  }

  fl->ReDo();
  co_await waitSeconds(3.0f);
  ui->blk->crossFadeAlpha(1.0f, kFade);
  co_await waitSeconds(1.0f);
  // Character and suit change places while the screen is black, so the switch is not seen.
  gBrom->setActive(true);
  brom->setActive(false);
  ui->blk->crossFadeAlpha(0.0f, kFade);
  co_await waitSeconds(1.0f);
  ui->controls->setActive(true);
}

// Blood, the death animation and the scream come at 1.3 s, the fade to black starts at 2.6 s and
// the menu loads at 3.6 s.
Seq One::Outside() {
  lost = true;
  fp->canWalk = false;
  if (GameObject* outside = sceneObject(vocab::kObjZirnaOutside)) {
    Ref<Animator> anim = outside->getComponent<Animator>();
    anim->play(kZirnaOutsideState);
  }
  co_await waitSeconds(1.3f);

  ui->BloodStay();
  ui->controls->setActive(false);
  fp->anim->setTrigger(kDead);
  bkGround->stop();
  // Brings the shared source to full volume, whatever it was set to before, so the scream is not
  // quieter.
  SFX->volume = 1.0f;
  SFX->playOneShot(auds->ahhh);
  co_await waitSeconds(1.3f);

  ui->blk->crossFadeAlpha(1.0f, kFade);
  co_await waitSeconds(1.0f);
  world().loadScene(vocab::kSceneMenu);
}

// Shared by Lose and Lose2. A missing door is logged and the ending still goes on.
void One::beginLose() {
  if (GameObject* door = sceneObject(vocab::kObjEndingDoor)) door->setActive(false);
  player->setActive(false);
  loseSet->setActive(true);
  SFX->playOneShot(auds->doorOpen2);
}

Seq One::Lose() {
  beginLose();
  co_await waitSeconds(6.0f);
  ui->BlackCut();
  playLaugh(*bkGround);
  co_await waitSeconds(4.0f);
  world().loadScene(vocab::kSceneMenu);
}

// Times from the start: overlay on at 20 s, `creep` at 30 s, cut to black and overlay off at 60 s,
// music stopped at 63 s, laugh at 73 s, menu at 77 s.
Seq One::Lose2() {
  beginLose();
  Ref<Animator> set = loseSet->getComponent<Animator>();
  set->play(kLose2State);
  co_await waitSeconds(20.0f);
  ui->BlackOverlay(true);
  co_await waitSeconds(10.0f);
  bkGround->playOneShot(auds->creep);
  co_await waitSeconds(30.0f);
  ui->BlackCut();
  ui->BlackOverlay(false);
  co_await waitSeconds(3.0f);
  bkGround->stop();
  co_await waitSeconds(10.0f);
  playLaugh(*bkGround);
  co_await waitSeconds(4.0f);
  world().loadScene(vocab::kSceneMenu);
}

void One::playLaugh(AudioSource& on) {
  // Index 4 needs at least five clips: with four, 4 <= 4 holds, so the error is logged and nothing
  // plays.
  if (auds->Dclips.size() <= AudClips::kLaugh) {
    world().logError("One: the sound bank's Dclips holds " + std::to_string(auds->Dclips.size()) +
                     " clips; the laugh is its fifth");
    return;
  }
  on.playOneShot(auds->Dclips[AudClips::kLaugh]);
}

// Still returns null after logging, so callers test the result before using it.
GameObject* One::sceneObject(const char* name) {
  GameObject* o = world().findObject(name);
  if (!o) world().logError(std::string("One: no object \"") + name + "\" in the scene");
  return o;
}

void One::registerClass(ClassRegistry& r) {
  r.add<One>("One")
      .field("ui", &One::ui)
      .field("player", &One::player)
      .field("tavik", &One::tavik)
      .field("bell1", &One::bell1)
      .field("bell2", &One::bell2)
      .field("SFX", &One::SFX)
      .field("bkGround", &One::bkGround)
      .field("auds", &One::auds)
      .field("fp", &One::fp)
      .field("fl", &One::fl)
      .field("woodRender", &One::woodRender)
      .field("brom", &One::brom)
      .field("gBrom", &One::gBrom)
      .field("loseSet", &One::loseSet)
      .field("skyMat", &One::skyMat)
      .field("rigidbodies", &One::rigidbodies)
      .field("breakFloor", &One::breakFloor)
      .field("frLaugh", &One::frLaugh)
      .field("openedKrothDoor", &One::openedKrothDoor)
      .field("walkedinFrTrig", &One::walkedinFrTrig)
      .field("fArrived", &One::fArrived)
      .field("lost", &One::lost)
      .field("startedNight", &One::startedNight)
      .op<&One::Cache>("Cache")
      .op<&One::StartNight>("StartNight")
      .op<&One::BreakFloor>("BreakFloor")
      .op<&One::Bell1>("Bell1")
      .op<&One::Bell2>("Bell2")
      .op<&One::Laugh>("Laugh")
      .op<&One::FDoor>("FDoor")
      .op<&One::FTrig>("FTrig")
      .op<&One::FFTrig>("FFTrig")
      .op<&One::StartFEvent>("StartFEvent")
      .op<&One::Outside>("Outside")
      .op<&One::Lose>("Lose")
      .op<&One::Lose2>("Lose2");
  // Registered apart from the fields because the flag belongs to the class, not to one object.
  r.addStatic("One.nightTime", &One::nightTime);
}

}  // namespace zirna

/*
 * Runs the player's side of the interactions: a scan that looks ahead from the camera, and timed
 * sequences for the bear trap, death and the suit's fade. The scan reads what `Tools` found, hands
 * it to the interaction controller (`ui`) as the current drawer, animator or item, and shows or
 * hides the interact button. That button's state is also the scan's memory of whether something
 * was already in view. Cache must run before anything that goes through `ui`, `rc`, `one`, `fp` or
 * `aud`. The sequences share the player's flags and `ui->blk`, the black overlay used by both
 * death and the suit.
 */
#include "player/Player.h"

#include "frame/Vocabulary.h"
#include "interaction/Drawer.h"
#include "interaction/Item.h"
#include "interaction/UI.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/FirstPersonController.h"
#include "player/RotateCamera.h"
#include "player/Tools.h"
#include "story/AudClips.h"
#include "story/One.h"

namespace zirna {

namespace {
constexpr float kAttackableAgainAfter = 0.5f;
constexpr float kSightRange = 3.0f;
constexpr float kTrapReleaseTime = 5.0f;  // net seconds of holding the release button
constexpr float kTrapGoesAfter = 2.0f;
constexpr float kTrapPitch = 60.0f;       // the view looks steeply down while trapped
// Units per physics step, written straight into the controller's `Speed`. kWalkSpeed equals the
// default of the controller's own `walkSpeed`, but that field is not read here, so a change to one
// needs the other changed too.
constexpr float kSuitSpeed = 0.04f;
constexpr float kWalkSpeed = 0.05f;
constexpr float kSuitFade = 2.0f;
constexpr float kSuitRoomRange = 2.0f;    // a free side has no collider this close
constexpr float kSuitOffset = 1.7f;
constexpr float kSpawnRoomRange = 2.0f;   // a free side for a sandbox spawn
constexpr float kSpawnOffset = 1.7f;      // the farthest a spawn lands from the player
constexpr float kDeathToBlack = 2.0f;
constexpr float kBlackFade = 1.0f;


const Name kDie{"Die"};
const Name kReleasing{"Releasing"};
const Name kDestroyTrap{"DestroyTrap"};
const Name kFadeForHowLong{"FadeForHowLong"};
const Name kTriggerDead{"dead"};
const Name kTriggerDone{"done"};

// A null object gives null, so a look that finds nothing clears the drawer instead of failing.
Drawer* drawerOf(GameObject* obj) { return obj ? obj->getComponent<Drawer>() : nullptr; }
}  // namespace

void Player::onStart() { Cache(); }

void Player::onEnable() {
  ray = true;
  // Started by name, and onDisable stops it by the same name; that also ends the scan Cache
  // started.
  startSequence(vocab::kRayCasting);
}

void Player::onDisable() {
  ray = false;
  stopSequence(vocab::kRayCasting);
}

// These lookups happen once, so an object that appears later is not picked up. The "SFX" object is
// different: RecieveHit and Die look it up at each use.
void Player::Cache() {
  t_ = &gameObject();
  ui = world().findFirst<UI>();
  rc = getComponent<RotateCamera>();
  one = world().findFirst<One>();
  fp = getComponent<FirstPersonController>();
  sway = world().findObject(vocab::kObjSway);
  volSpot = world().findObject(vocab::kObjVolSpot);
  aud = world().findFirst<AudClips>();
  myCamTrans = rc->OriginTransform;
  startSequence(vocab::kRayCasting);
}

Seq Player::RayCasting() {
  while (ray) {
    // The scan started on enabling runs before the first-run lookups; its
    // passes begin once the camera is known. A room without the in-game
    // screen (the test rooms) has nobody to tell, so nothing is scanned.
    if (myCamTrans && ui && lastPassFrame_ != world().time().frameCount()) {
      // Marked before the work: when a second scan resumes in the same frame it finds its frame
      // number here and skips. The starting value, all bits set, matches no early frame, so the
      // first pass runs.
      lastPassFrame_ = world().time().frameCount();
      const GameObject& cam = *myCamTrans;
      UI& u = *ui;
      if (!Tools::Ray(cam, kSightRange) || !Tools::Interactable(cam)) {
        Close();
      } else if (u.openButton->activeSelf()) {
        // The button is already showing, so the view may have slid from one drawer to another
        // without a gap. Drawer and animator are replaced together, or the button would act with
        // the previous drawer's animator; an openable thing without a Drawer clears both.
        if (Tools::Openable) {
          if (u.drawer.get() != drawerOf(Tools::DetectedTransform(cam, kSightRange))) {
            u.drawer = drawerOf(Tools::DetectedTransform(cam, kSightRange));
            u.curAnim = u.drawer ? u.drawer->anim : Ref<Animator>();
          }
        }
        if (Tools::Item) {
          SetName(Tools::lastTransform ? Tools::lastTransform->name() : std::string());
          // The pass that first shows the button only writes the item's name; the item itself is
          // fetched here, one pass later. It is then kept until something empties it, as Close
          // does.
          if (!u.item) {
            GameObject* looked = Tools::DetectedTransform(cam, kSightRange);
            u.item = looked ? looked->getComponent<Item>() : nullptr;
          }
        }
        // Covers the view moving onto the broken step from another interactable thing: the button
        // is already on, so the branch below that switches on the preview is not reached.
        if (Tools::RayName(cam) == vocab::kObjBrokenStep && !setWoodPlank && curItem &&
            curItem->gameObject().name() == vocab::kObjPlank && !one->woodRender->enabled())
          one->woodRender->setEnabled(true);
      } else if (Tools::RayName(cam) == vocab::kObjBrokenStep) {
        // The broken step is offered only while the plank is carried.
        if (setWoodPlank || !curItem) {
        } else if (curItem->gameObject().name() != vocab::kObjPlank || one->woodRender->enabled()) {
        } else {
          one->woodRender->setEnabled(true);
          u.openButton->setActive(true);
        }
      } else {
        // On first sight an openable thing wins over an item, so its name is not written in this
        // pass.
        if (Tools::Openable) {
          u.drawer = drawerOf(Tools::DetectedTransform(cam, kSightRange));
          u.curAnim = u.drawer ? u.drawer->anim : Ref<Animator>();
        } else if (Tools::Item) {
          SetName(Tools::lastTransform ? Tools::lastTransform->name() : std::string());
        }
        u.openButton->setActive(true);
      }
    }
    // Outside the condition on purpose: a skipped pass must still give up the frame, or the loop
    // would spin without end.
    co_await nextFrame();
  }
}

void Player::Close() {
  UI& u = *ui;
  // Runs every frame with nothing ahead, so the button, animator, item and preview are touched
  // only when there is something to undo.
  if (u.openButton->activeSelf()) u.openButton->setActive(false);
  if (u.curAnim) u.curAnim = nullptr;
  if (u.item) u.item = nullptr;
  u.Clear();
  if (one && one->gameObject().activeSelf() && one->woodRender && one->woodRender->enabled())
    one->woodRender->setEnabled(false);
}

void Player::SetName(std::string s) { ui->cc->setText(std::move(s)); }

void Player::RecieveHit() {
  ui->BloodFade();
  GameObject* sfx = world().findObject(vocab::kObjSfx);
  Ref<AudioSource> src = sfx ? sfx->getComponent<AudioSource>() : nullptr;
  src->playOneShot(aud->ahhh, 1.0f);
}

void Player::BearTrap(Animator& anim) {
  const Ref<Animator> trap(&anim);
  if (invincible) {
    startSequence(DestroyTrap(trap), kDestroyTrap);
    return;
  }
  // Must be set before Releasing starts, which takes a false flag as already freed and opens the
  // trap at once.
  inBearTrap = true;
  UI& u = *ui;
  u.BloodFade();
  u.controls->setActive(false);
  u.bearTrapButton->setActive(true);
  u.bearTrapProg->gameObject().setActive(true);
  // Replaces all three angles, so the view's yaw and roll become 0 as well.
  rc->OriginTransform->transform().setEulerAngles(Vec3(kTrapPitch, 0.0f, 0.0f));
  startSequence(Releasing(trap), kReleasing);
}

Seq Player::Releasing(Ref<Animator> anim) {
  for (;;) {
    // Tested at the top of the pass, so the frame that reaches 5 s still draws the full bar and
    // the trap opens on the next one. Clearing the flag from elsewhere frees the player the same
    // way.
    if (!inBearTrap) {
      startSequence(DestroyTrap(anim), kDestroyTrap);
      co_return;
    }
    const float dt = world().time().deltaTime();
    // Held time fills and drains at the same rate. Holding 3 s and letting go for 1 s leaves 2 s,
    // a bar at 0.4, and 3 more seconds to hold.
    if (ui->releasingTrap) {
      releaseTime += dt;
      inBearTrap = releaseTime < kTrapReleaseTime;
    } else if (releaseTime > 0.0f) {
      releaseTime -= dt;
    }
    ui->bearTrapProg->fillAmount = releaseTime / kTrapReleaseTime;
    co_await nextFrame();
  }
}

Seq Player::DestroyTrap(Ref<Animator> anim) {
  anim->setTrigger(kTriggerDone);
  // Takes back BearTrap's changes to the screen and empties the release time, so the next trap
  // starts from zero.
  if (!invincible) {
    UI& u = *ui;
    u.releasingTrap = false;
    u.bearTrapProg->gameObject().setActive(false);
    u.bearTrapButton->setActive(false);
    u.controls->setActive(true);
    releaseTime = 0.0f;
  }
  co_await waitSeconds(kTrapGoesAfter);
  world().destroy(&anim->gameObject());
}

void Player::FallenTrig() {
  // `falling` is set by the controller's SetFall, for an invincible player too, and cleared on
  // touching the floor, so the trigger has to be met between the two.
  if (fp->falling) startSequence(Die(), kDie);
}

Seq Player::Die() {
  dead = true;
  UI& u = *ui;
  u.controls->setActive(false);
  u.pauseBtn->setActive(false);
  u.modBttn->setActive(false);
  u.BloodFade();
  fp->anim->setTrigger(kTriggerDead);
  Ref<AudioSource> background = one->gameObject().getComponent<AudioSource>();
  background->stop();
  GameObject* sfxObj = world().findObject(vocab::kObjSfx);
  Ref<AudioSource> sfx = sfxObj ? sfxObj->getComponent<AudioSource>() : nullptr;
  sfx->volume = 1.0f;
  sfx->playOneShot(aud->ahhh, 1.0f);
  co_await waitSeconds(kDeathToBlack);
  // The fade and the wait after it have the same length, so the menu loads once the screen is
  // fully black.
  ui->blk->crossFadeAlpha(1.0f, kBlackFade);
  co_await waitSeconds(kBlackFade);
  world().loadScene(vocab::kSceneMenu);
}

void Player::ToggleSuit() {
  UI& u = *ui;
  if (!inSuit) {
    one->gBrom->setActive(false);
    hed->setActive(true);
    // Crouching and the stairs write this same field, so the latest writer decides the pace.
    fp->Speed = kSuitSpeed;
    u.crouchButn->setActive(false);
    u.suitButn->setActive(true);
    startSequence(FadeForHowLong(kSuitFade), kFadeForHowLong);
    inSuit = true;
  } else {
    // Room is found before anything changes: with no free side the player simply stays in the
    // suit.
    if (!AllocateBod()) return;
    hed->setActive(false);
    one->gBrom->setActive(true);
    fp->Speed = kWalkSpeed;
    u.crouchButn->setActive(true);
    inSuit = false;
  }
}

bool Player::AllocateBod() {
  const Transform& t = t_->transform();
  const Vec3 p = t.position();
  // The player's world directions, which the query turns once more by the
  // player's rotation; the suit goes along the world axes.
  const Vec3 sides[4] = {t.forward(), -t.forward(), t.right(), -t.right()};
  // Paired with `sides` by index, and the first free side wins. With the player at (4, 1, 7), side
  // 0 blocked and side 1 free, the suit lands at (4, 1, 5.3).
  const Vec3 offsets[4] = {Vec3(0.0f, 0.0f, kSuitOffset), Vec3(0.0f, 0.0f, -kSuitOffset),
                           Vec3(kSuitOffset, 0.0f, 0.0f), Vec3(-kSuitOffset, 0.0f, 0.0f)};
  for (int i = 0; i < 4; ++i) {
    if (!Tools::RayCastDirection(*t_, kSuitRoomRange, sides[i])) {
      one->gBrom->transform().setPosition(p + offsets[i]);
      return true;
    }
  }
  world().log("no spawning");
  return false;
}

bool Player::freeSpot(Vec3& out) {
  const Transform& t = t_->transform();
  const Vec3 p = t.position();
  Random& rnd = world().random();
  // The player's world directions, which the query turns once more by the
  // player's rotation; the offsets run along the world axes.
  if (!Tools::RayCastDirection(*t_, kSpawnRoomRange, t.forward())) {
    // The distance is random from 0 up to 1.7, so with p.z = 10 the spot lies between z = 10 and
    // 11.7, possibly right at the player.
    out = Vec3(p.x, p.y, rnd.range(p.z, p.z + kSpawnOffset));
  } else if (!Tools::RayCastDirection(*t_, kSpawnRoomRange, -t.forward())) {
    out = Vec3(p.x, p.y, rnd.range(p.z - kSpawnOffset, p.z));
  } else if (!Tools::RayCastDirection(*t_, kSpawnRoomRange, t.right())) {
    out = Vec3(rnd.range(p.x, p.x + kSpawnOffset), p.y, p.z);
  } else if (!Tools::RayCastDirection(*t_, kSpawnRoomRange, -t.right())) {
    out = Vec3(rnd.range(p.x - kSpawnOffset, p.x), p.y, p.z);
  } else {
    // `out` is left untouched here, so callers must test the result before using it.
    return false;
  }
  return true;
}

Vec3 Player::SpawnableSpot() {
  Vec3 spot;
  if (freeSpot(spot)) return spot;
  world().log("no spot spawning");
  return Vec3(0.0f);
}

// Expects an object that already exists and disposes of it on failure; after false the caller must
// not use `obj` again.
bool Player::allocate(GameObject* obj) {
  Vec3 spot;
  if (freeSpot(spot)) {
    obj->transform().setPosition(spot);
    return true;
  }
  world().log("no spawning");
  world().destroy(obj);
  return false;
}

// Two registered names over one search, so a change in `allocate` affects both kinds of spawn.
bool Player::AllocateZirn(GameObject* obj) { return allocate(obj); }

bool Player::AllocateSpid(GameObject* obj) { return allocate(obj); }

Seq Player::FadeForHowLong(float fadeIn) {
  fading = true;
  ui->blk->crossFadeAlpha(1.0f, kBlackFade);
  // The wait counts from the start of the fade, not from full black: with 2 s, the first second
  // darkens and the second stays black.
  co_await waitSeconds(fadeIn);
  ui->blk->crossFadeAlpha(0.0f, kBlackFade);
  // Cleared as the picture starts to return, about 1 s before the overlay is gone.
  fading = false;
}

void Player::Throw() { ui->Throw(); }

void Player::Invincible() { invincible = !invincible; }

void Player::Invisible() {
  if (!invisible) {
    invisible = true;
    canBeAttacked = false;
  } else {
    invisible = false;
    // Only the end of invisibility is delayed; `canBeAttacked` stays false until Invis runs.
    invoke(vocab::kInvis, kAttackableAgainAfter);
  }
}

void Player::Invis() { canBeAttacked = true; }

// RayCasting is started by name, so its entry must stay in step with that name. Releasing and
// DestroyTrap are started from their Seq directly and need no entry.
void Player::registerClass(ClassRegistry& r) {
  r.add<Player>("Player")
      .field("t_", &Player::t_)
      .field("myCamTrans", &Player::myCamTrans)
      .field("ui", &Player::ui)
      .field("rc", &Player::rc)
      .field("one", &Player::one)
      .field("aud", &Player::aud)
      .field("ray", &Player::ray)
      .field("setWoodPlank", &Player::setWoodPlank)
      .field("inBearTrap", &Player::inBearTrap)
      .field("dead", &Player::dead)
      .field("invincible", &Player::invincible)
      .field("invisible", &Player::invisible)
      .field("canBeAttacked", &Player::canBeAttacked)
      .field("inSuit", &Player::inSuit)
      .field("fading", &Player::fading)
      .field("sway", &Player::sway)
      .field("volSpot", &Player::volSpot)
      .field("fp", &Player::fp)
      .field("curItem", &Player::curItem)
      .field("hed", &Player::hed)
      .field("releaseTime", &Player::releaseTime)
      .op<&Player::Cache>("Cache")
      .op<&Player::RayCasting>("RayCasting")
      .op<&Player::Close>("Close")
      .op<&Player::SetName>("SetName")
      .op<&Player::RecieveHit>("RecieveHit")
      .op<&Player::FallenTrig>("FallenTrig")
      .op<&Player::Die>("Die")
      .op<&Player::ToggleSuit>("ToggleSuit")
      .op<&Player::AllocateBod>("AllocateBod")
      .op<&Player::FadeForHowLong>("FadeForHowLong")
      .op<&Player::SpawnableSpot>("SpawnableSpot")
      .op<&Player::AllocateZirn>("AllocateZirn")
      .op<&Player::AllocateSpid>("AllocateSpid")
      .op<&Player::Throw>("Throw")
      .op<&Player::Invincible>("Invincible")
      .op<&Player::Invisible>("Invisible")
      .op<&Player::Invis>("Invis");
}

}  // namespace zirna

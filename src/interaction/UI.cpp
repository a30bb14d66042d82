/*
 * Turns keys and on-screen buttons into actions on whatever the sight scan last reported.
 * InteractButton reads the flags in Tools and sends the press to an openable, an item or a named
 * object's handler; those handlers share `item`, `drawer` and the hand, which is p->curItem. Items
 * leave the hand here through letGo, except for the plank that SetWoodPlank fixes in place.
 * Caption raises haltClear and a delayed ChangeHalt lowers it, while Clear obeys it. onStart must
 * run first, as it finds the player and applies the comfort options that the red and black fades
 * branch on.
 */
#include "interaction/UI.h"

#include <cstring>

#include "frame/Vocabulary.h"
#include "interaction/CaptionOptions.h"
#include "interaction/Drawer.h"
#include "options/GameOptions.h"
#include "options/OptionsScreen.h"
#include "interaction/Item.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/Player.h"
#include "player/RotateCamera.h"
#include "player/Tools.h"
#include "sandbox/ModPanel.h"
#include "sandbox/PlayerMod.h"
#include "story/One.h"

namespace zirna {

namespace {
constexpr float kBloodFadeOut = 1.5f;
constexpr float kGentleRise = 0.5f;   // reduced flashes: the red rises this long
constexpr float kGentleRed = 0.6f;    // to this opacity
constexpr float kGentleCut = 0.8f;    // and black comes over this long
// The startling sounds whose loudness the player may cap: the scream and
// the endings' door, laugh and creeping, and the trap snapping shut.
constexpr const char* kStartles[] = {"scream", "door_open2", "laugh", "creep", "trap_snap"};
constexpr float kOpeningFade = 1.0f;
constexpr float kSuitFade = 2.0f;     // to black, held, while the suit goes on or off
constexpr float kSightRange = 3.0f;
constexpr float kPlankPush = 150.0f;  // a plank knocked off its barricade
const Vec3 kSetPlankPos(-12.78f, 3.41f, -0.78f);
const Vec3 kSetPlankEuler(90.0f, 0.0f, 0.0f);
const Vec3 kSetPlankScale(0.065f, 0.42f, 0.01f);
const Vec3 kVolSpotOffset(0.2f, -0.15f, 0.0f);

const Name kKeyInteract{"G"};
const Name kKeyDrop{"F"};
const Name kKeyBlood{"V"};
const Name kKeySuit{"H"};
const Name kKeyPause{"Y"};
const Name kKeyCrouch{"C"};
const Name kTriggerOpen{"open"};
const Name kTriggerClose{"close"};
const Name kFadeForHowLong{"FadeForHowLong"};
const Name kWaitUntilFirstGrab{"WaitUntilFirstGrab"};
const Name kGentleBlood{"gentleBlood"};

constexpr const char* kSafeClip = "openSafe";

// Captions by key: Portuguese, Spanish, and the line for every other language.
struct CaptionLine {
  const char* key;
  const char* pt;
  const char* es;
  const char* en;
  float hold;
};
constexpr CaptionLine kCaptions[] = {
    {"JKey", "Eu preciso de uma chave de cadeia", "Necesito una llave de la cárcel", "I need a Jail Key", 4.0f},
    {"Un", "Desbloqueado", "Desbloqueado", "Unlocked", 4.0f},
    {"safe", "Eu preciso de uma chave segura", "Necesito una clave segura", "I need a Safe Key", 4.0f},
    {"Hammer", "Eu preciso de um martelo", "Necesito un martillo", "I need a hammer", 4.0f},
    {"tavik", "Tavik: Alguém me ajude", "Tavik: alguien me ayude", "Tavik : Someone help me", 4.0f},
    {"tavik1", "Tavik: Me tire daqui.", "Tavik: Sácame de aquí.", "Tavik : Get me out of here.", 4.0f},
    {"tavik2", "Tavik: Obrigado por me salvar!", "Tavik: ¡Gracias por salvarme!", "Tavik : Thank you for saving me!",
     5.0f},
    {"tavik3", "Tavik: Agora é hora de fazer a Zirna pagar!", "Tavik: ¡Ahora es el momento de hacer pagar a la Zirna!",
     "Tavik : Now is time to make Zirna pay!", 6.0f},
};
constexpr float kDefaultHold = 4.0f;

const CaptionLine* findCaption(const std::string& key) {
  for (const CaptionLine& c : kCaptions)
    if (key == c.key) return &c;
  return nullptr;
}

// Goes by the name of the carried object, so renaming an object changes what it counts as; an
// empty hand gives false.
bool carrying(const Player& p, const char* name) { return p.curItem && p.curItem->gameObject().name() == name; }

// A hinged openable: closed if open, open if closed, by its controller;
// any other index fires nothing.
void swing(Drawer& d, Animator& anim) {
  // The else matters: closing writes 0, and a second plain `if` would see that 0 and open it again
  // in the same call. From 0, one press fires open and leaves 1, and the next fires close and
  // leaves 0.
  if (d.index == 1) {
    anim.setTrigger(kTriggerClose);
    d.index = 0;
  } else if (d.index == 0) {
    anim.setTrigger(kTriggerOpen);
    d.index = 1;
  }
}
}  // namespace

void UI::onStart() {
  applyComfort();
  // The level opens from black.
  GameObject& black = blk->gameObject();
  if (!black.activeSelf()) {
    black.setActive(true);
    blk->crossFadeAlpha(1.0f, kOpeningFade);
  }
  blk->crossFadeAlpha(0.0f, kOpeningFade);
  p = world().findFirst<Player>();
  pmod = world().findFirst<PlayerMod>();
  one = world().findFirst<One>();
  dropButton->setActive(false);
  openButton->setActive(false);
  suitButn->setActive(false);
  startSequence(WaitUntilFirstGrab(), kWaitUntilFirstGrab);
}

// Checks once a frame until curAnim is set, then takes the Drawer on the same object and ends, so
// it does its work once per scene start.
Seq UI::WaitUntilFirstGrab() {
  while (!curAnim) co_await nextFrame();
  drawer = curAnim->gameObject().getComponent<Drawer>();
}

void UI::onUpdate() {
  if (CaptionOptions::revision(world()) != optionsSeen_) applyComfort();  // chosen while playing
  const Input* input = world().service<Input>();
  if (input) {
    if (input->keyDown(kKeyInteract)) InteractButton();
    if (input->keyDown(kKeyDrop)) Drop();
    if (input->keyDown(kKeyBlood)) BloodFade();
    if (input->keyDown(kKeySuit)) toggleSuit();
    // An options screen that takes this key must get it alone, or the same press would also end
    // the pause.
    if (input->keyDown(kKeyPause) && !optionsTakePauseKey()) Pause();
    if (GameOptions::of(world()).holdCrouch()) {
      // Hold to crouch: the icon shows the key's state, as the player follows it.
      if (input->keyDown(kKeyCrouch) && !crouched) toggleCrouchIcon();
      // Both edges test `crouched` so a change of mode cannot leave the icon inverted: if toggle
      // mode left it crouched, the next press in hold mode changes nothing and the release stands
      // it up.
      if (input->keyUp(kKeyCrouch) && crouched) toggleCrouchIcon();
    } else if (input->keyDown(kKeyCrouch)) {
      toggleCrouchIcon();
    }
  }
  // InteractButton tests the two flags separately, so one press would work the openable and pick
  // up the item as well.
  if (Tools::Openable && Tools::Item) world().logError("both tools and openalbe");
}

void UI::changeSuit() {
  startSequence(p->FadeForHowLong(kSuitFade), kFadeForHowLong);
  p->invoke(vocab::kToggleSuit, kSuitFade);
}

void UI::toggleSuit() {
  changeSuit();
  suitButn->setActive(false);
}

void UI::toggleCrouchIcon() {
  crouched = !crouched;
  stateImg->setSprite(crouched ? crouch : stand);
}

void UI::InteractButton() {
  if (!p) p = world().findFirst<Player>();
  if (!rc) rc = p->getComponent<RotateCamera>();
  const GameObject& camera = *rc->OriginTransform;

  if (Tools::Openable) {
    // A sliding drawer gets just a message and `index` is not touched here; the other openables
    // are swung by `index` and trigger.
    if (Tools::RayName(camera) == vocab::kObjSlidingDrawer) {
      world().sendMessage(curAnim->gameObject(), vocab::kToggleDrawer);
    } else {
      Drawer& d = *drawer;
      swing(d, *curAnim);
      d.PlaySound();
    }
  }

  if (Tools::Item && item) {
    // Drop empties the hand and hides the drop button, so it has to come before the new item is
    // set up and the button shown.
    if (p->curItem) Drop();
    item->Setup();
    dropButton->setActive(true);
  }

  if (Tools::Eventable) {
    const std::string name = Tools::RayName(camera);
    if (name == vocab::kObjPlank || name == vocab::kObjPlank1 || name == vocab::kObjPlank2) {
      HandleWoodPlanks(Tools::DetectedTransform(camera, kSightRange));
    } else if (name == vocab::kObjJailDoor) {
      HandleJDoor();
    } else if (name == vocab::kObjBrokenStep) {
      // One plank is enough for the step, and it must be named kObjPlank; the planks with the
      // other two names get that name when the hammer knocks them loose.
      if (!p->setWoodPlank && carrying(*p, vocab::kObjPlank)) SetWoodPlank();
    } else if (name == vocab::kObjKrothButton) {
      one->FDoor();
    } else if (name == vocab::kObjSuitChanger) {
      changeSuit();
    } else if (name == vocab::kObjSafeDoor) {
      HandleSafe();
    }
  }
}

void UI::HandleWoodPlanks(GameObject* woodT) {
  // The ray lost the plank between the scan and the press: nothing to do.
  if (!woodT) return;
  // A parent means the plank is still nailed up. The first press with the hammer detaches it, so
  // the next press on the same plank finds no parent and picks it up, dropping the hammer.
  if (!woodT->parent()) {
    Drop();
    item = woodT->getComponent<Item>();
    item->Setup();
    dropButton->setActive(true);
  } else if (carrying(*p, vocab::kObjHammer)) {
    woodT->setName(vocab::kObjPlank);
    woodT->setParent(nullptr, true);
    Ref<Rigidbody> body = woodT->getComponent<Rigidbody>();
    // The constraints come off before the push, as a frozen body would not move.
    body->setConstraints(RigidbodyConstraints::None);
    body->addForce(Vec3(0.0f, 0.0f, kPlankPush));
  } else {
    Caption("Hammer");
  }
}

void UI::SetWoodPlank() {
  GameObject& g = p->curItem->gameObject();
  if (Rigidbody* body = g.getComponent<Rigidbody>()) world().destroy(body);
  // The two fall triggers go too, so the mended step no longer sets them off; a missing one is
  // skipped.
  for (const char* trig : {vocab::kObjFallTrig, vocab::kObjFallTrig2})
    if (GameObject* t = world().findObject(trig)) world().destroy(t);
  GameObject& preview = one->woodRender->gameObject();
  // The move under the preview's parent comes before the local position, angles and scale, which
  // are measured from that parent.
  g.setParent(preview.parent(), true);
  g.transform().setLocalPosition(kSetPlankPos);
  g.transform().setLocalEulerAngles(kSetPlankEuler);
  g.transform().setLocalScale(kSetPlankScale);
  preview.setActive(false);
  dropButton->setActive(false);
  p->setWoodPlank = true;
  // With the hand emptied here, a later Drop finds nothing and cannot release the plank that was
  // set. `g` was taken from curItem at the top, while it was still there.
  p->curItem = nullptr;
  if (BoxCollider* box = g.getComponent<BoxCollider>(); box && !box->enabled()) box->setEnabled(true);
  g.setTag(vocab::kTagUntagged);
}

void UI::HandleJDoor() {
  if (JdoorLocked) {
    if (!p->curItem) {
      Caption("JKey");
    } else {
      // Unlocking uses up this press; the door itself swings on the next one. The item stays in
      // the hand.
      JdoorLocked = false;
      drawer = Tools::lastTransform ? Tools::lastTransform->getComponent<Drawer>() : nullptr;
      Caption("Un");
    }
    return;
  }
  drawer = Tools::lastTransform ? Tools::lastTransform->getComponent<Drawer>() : nullptr;
  if (!drawer) {
    world().log("drawer is not equal to latTransfor");
    return;
  }
  Drawer& d = *drawer;
  // Uses the controller held by the door's own Drawer, so it does not depend on what curAnim
  // points to.
  swing(d, *d.anim);
}

void UI::HandleSafe() {
  if (carrying(*p, vocab::kObjSafeKey)) {
    GameObject& safe = *Tools::lastTransform;
    Ref<Animation> clip = safe.getComponent<Animation>();
    clip->play(kSafeClip);
    Ref<MeshCollider> shape = safe.getComponent<MeshCollider>();
    // Once open, the door has no collider left to be hit or to block what is behind it. The key is
    // not used up.
    shape->setEnabled(false);
  } else {
    Caption("safe");
  }
}

// Drop and Throw both end here, so the hand and the drop button change together. The result tells
// Throw whether anything left the hand; with an empty hand it returns early and its own button
// stays as it is.
bool UI::letGo(bool thrown) {
  if (!p) p = world().findFirst<Player>();
  if (!p->curItem) return false;
  if (thrown)
    p->curItem->DropReset(false);
  else
    p->curItem->DropReset();
  p->curItem = nullptr;
  dropButton->setActive(false);
  return true;
}

void UI::Drop() { letGo(false); }

void UI::Throw() {
  if (!letGo(true)) return;
  // The throw button belongs to the sandbox panel; the story level has none.
  if (mp && mp->throwButtn) mp->throwButtn->gameObject().setActive(false);
}

const char* UI::captionText(const std::string& cayse, const std::string& language) {
  const CaptionLine* c = findCaption(cayse);
  if (!c) return nullptr;
  if (language == "Portuguese") return c->pt;
  if (language == "Spanish") return c->es;
  return c->en;
}

float UI::captionHold(const std::string& cayse) {
  const CaptionLine* c = findCaption(cayse);
  return c ? c->hold : kDefaultHold;
}

void UI::Caption(std::string cayse) {
  haltClear = true;
  const AppServices* app = world().service<AppServices>();
  static const std::string kNoLanguage;
  if (const char* line = captionText(cayse, app ? app->systemLanguage() : kNoLanguage)) cc->setText(line);
  // Each call queues its own release. "tavik3" at 0 s releases at 6 s; "Un" at 5 s sets the flag
  // again but is held just until 6 s, not 9 s.
  invoke(vocab::kChangeHalt, captionHold(cayse));
}

void UI::ChangeHalt() { haltClear = false; }

void UI::Clear() {
  if (!haltClear) cc->setText("");
}

void UI::applyComfort() {
  optionsSeen_ = CaptionOptions::revision(world());
  const CaptionOptions options = CaptionOptions::read(world());
  reduceFlashes = options.reduceFlashes;
  capStartles(options.screamCap);
}

void UI::capStartles(float cap) {
  AudioSystem* audio = world().system<AudioSystem>();
  if (!audio) return;
  for (const char* clip : kStartles) audio->capVolume(clip, cap);
}

void UI::BloodFade() {
  GameObject& obj = blood->gameObject();
  if (!obj.activeSelf()) obj.setActive(true);
  if (reduceFlashes) {
    // Rises from where it is; never from a full red it was never shown at.
    if (blood->fadeColor().w > kGentleRed) blood->crossFadeAlpha(0.0f, 0.0f);
    // An earlier gentle flash may be waiting to fade out; left running, it would cut the new rise
    // short.
    stopSequence(kGentleBlood);
    startSequence(gentleBlood(), kGentleBlood);
    return;
  }
  blood->crossFadeAlpha(1.0f, 0.0f);
  blood->crossFadeAlpha(0.0f, kBloodFadeOut);
}

Seq UI::gentleBlood() {
  blood->crossFadeAlpha(kGentleRed, kGentleRise);
  co_await waitSeconds(kGentleRise);
  blood->crossFadeAlpha(0.0f, kBloodFadeOut);
}

void UI::BloodStay() {
  // A pending gentle fade-out would otherwise clear the red that is meant to stay.
  stopSequence(kGentleBlood);
  GameObject& obj = blood->gameObject();
  if (reduceFlashes) {
    if (!obj.activeSelf()) obj.setActive(true);
    if (blood->fadeColor().w > kGentleRed) blood->crossFadeAlpha(0.0f, 0.0f);
    blood->crossFadeAlpha(kGentleRed, kGentleCut);
  } else if (obj.activeInHierarchy()) {
    blood->crossFadeAlpha(1.0f, 0.4f);
  } else {
    obj.setActive(true);
  }
}

void UI::BlackCut() { blk->crossFadeAlpha(1.0f, reduceFlashes ? kGentleCut : 0.0f); }

void UI::BlackOverlay(bool shown) {
  blkAnim->setActive(shown);
  if (!shown || !reduceFlashes) return;
  if (UiImage* img = blkAnim->getComponent<UiImage>()) {
    // Set to clear at once, so the fade starts from nothing and not from the opacity the image had
    // before.
    img->crossFadeAlpha(0.0f, 0.0f);
    img->crossFadeAlpha(1.0f, kGentleCut);
  }
}

bool UI::optionsTakePauseKey() const {
  const OptionsScreen* options = pauseScreen ? pauseScreen->getComponentInChildren<OptionsScreen>(true) : nullptr;
  return options && options->takesCloseKey();
}

void UI::Pause() {
  // The screen's active state is the only record this class keeps of being paused, so code that
  // toggles the screen must set the time scale too.
  if (pauseScreen->activeSelf()) {
    pauseScreen->setActive(false);
    world().setTimeScale(1.0f);
  } else {
    pauseScreen->setActive(true);
    world().setTimeScale(0.0f);
  }
}

void UI::MainMenu() {
  // This may be called while paused, when the scale is 0, so time is started again before the
  // scene changes.
  world().setTimeScale(1.0f);
  world().loadScene(vocab::kSceneMenu);
}

void UI::JumpButtonOn() { jumpBttn->setActive(!jumpBttn->activeSelf()); }

void UI::Hold(int) { releasingTrap = true; }

void UI::NotHold(int) { releasingTrap = false; }

void UI::Modd() {
  PrefsStore* prefs = world().service<PrefsStore>();
  // The saved key marks the panel as shown, and the title menu shows its sandbox entry by the same
  // key. Without a store nothing can be remembered, so the panel comes up on each call.
  if (prefs && prefs->hasKey(vocab::kPrefMod)) return;
  modPanel->setActive(true);
  if (prefs) prefs->setInt(vocab::kPrefMod, 1);
}

void UI::OnVolineChange(float val) {
  volumeLine->setEndPosition(Vec3(zero, zero, val));
  // With `zero` at 0, a val of 2 ends the line at (0, 0, 2) and puts the spot at (0.2, -0.15, 2).
  p->volSpot->transform().setLocalPosition(kVolSpotOffset + Vec3(0.0f, 0.0f, val));
}

void UI::OnVolineSizeChange(float val) { pmod->OnSizeChange(val); }

// Calls made by name, such as the delayed ChangeHalt, reach methods through these strings, so a
// method can be renamed in C++ as long as its string stays.
void UI::registerClass(ClassRegistry& r) {
  r.add<UI>("UI")
      .field("mp", &UI::mp)
      .field("volumeLine", &UI::volumeLine)
      .field("openButton", &UI::openButton)
      .field("dropButton", &UI::dropButton)
      .field("crouchButn", &UI::crouchButn)
      .field("controls", &UI::controls)
      .field("suitButn", &UI::suitButn)
      .field("bearTrapButton", &UI::bearTrapButton)
      .field("blkAnim", &UI::blkAnim)
      .field("pauseScreen", &UI::pauseScreen)
      .field("pauseBtn", &UI::pauseBtn)
      .field("modPanel", &UI::modPanel)
      .field("jumpBttn", &UI::jumpBttn)
      .field("modBttn", &UI::modBttn)
      .field("objectiveTxt", &UI::objectiveTxt)
      .field("cc", &UI::cc)
      .field("blk", &UI::blk)
      .field("bearTrapProg", &UI::bearTrapProg)
      .field("blood", &UI::blood)
      .field("stateImg", &UI::stateImg)
      .field("crouch", &UI::crouch)
      .field("stand", &UI::stand)
      .field("p", &UI::p)
      .field("pmod", &UI::pmod)
      .field("rc", &UI::rc)
      .field("one", &UI::one)
      .field("curAnim", &UI::curAnim)
      .field("drawer", &UI::drawer)
      .field("item", &UI::item)
      .field("releasingTrap", &UI::releasingTrap)
      .field("haltClear", &UI::haltClear)
      .field("JdoorLocked", &UI::JdoorLocked)
      .field("crouched", &UI::crouched)
      .field("zero", &UI::zero)
      .field("reduceFlashes", &UI::reduceFlashes)
      .op<&UI::InteractButton>("InteractButton")
      .op<&UI::Drop>("Drop")
      .op<&UI::Throw>("Throw")
      .op<&UI::SetWoodPlank>("SetWoodPlank")
      .op<&UI::HandleJDoor>("HandleJDoor")
      .op<&UI::HandleSafe>("HandleSafe")
      .op<&UI::WaitUntilFirstGrab>("WaitUntilFirstGrab")
      .op<&UI::Caption>("Caption")
      .op<&UI::ChangeHalt>("ChangeHalt")
      .op<&UI::Clear>("Clear")
      .op<&UI::BloodFade>("BloodFade")
      .op<&UI::BloodStay>("BloodStay")
      .op<&UI::BlackCut>("BlackCut")
      .op<&UI::Pause>("Pause")
      .op<&UI::MainMenu>("MainMenu")
      .op<&UI::JumpButtonOn>("JumpButtonOn")
      .op<&UI::Hold>("Hold")
      .op<&UI::NotHold>("NotHold")
      .op<&UI::Modd>("Modd")
      .op<&UI::OnVolineChange>("OnVolineChange")
      .op<&UI::OnVolineSizeChange>("OnVolineSizeChange");
}

}  // namespace zirna

/*
 * Carries out the sandbox commands on references gathered at start: the player, its controller,
 * the item spawner, the camera and the teleport spots. The step commands test a value against two
 * guards, change it and pass the result to the panel for its label. The spawn commands place a
 * copy through the player and append it to the list of its kind, from whose end the kill commands
 * take. Apart from these, a repeating call probes the network before it shows an interstitial.
 */
#include "sandbox/ModMenu.h"

#include "boot/Ads.h"
#include "boot/Init.h"
#include "enemies/ZirnaAI.h"
#include "frame/Vocabulary.h"
#include "interaction/Item.h"
#include "interaction/ItemSpawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AppServices.h"
#include "platform/services/OnlineServices.h"
#include "player/FirstPersonController.h"
#include "player/Player.h"
#include "sandbox/ModPanel.h"

namespace zirna {

namespace {
constexpr float kFirstAd = 120.0f;
constexpr float kAdEvery = 180.0f;

// A step is taken only while the value is short of the guard it heads for;
// it is then added whole, so one step may carry the value past the guard.
void collectColliders(const GameObject& o, std::vector<Collider*>& out) {
  // The whole subtree is walked, since a collider may sit on a child at any depth.
  o.getComponents(out);
  for (const GameObject* c : o.children()) collectColliders(*c, out);
}

// With an upper guard of 10, a step of 0.5 from 9.9 is allowed and gives 10.4; the next step up is
// refused, while a step down still passes. A step of zero is refused.
bool stepAllowed(float value, float incc, float lower, float upper) {
  return (incc > 0.0f && value < upper) || (incc < 0.0f && value > lower);
}
}  // namespace

void ModMenu::onStart() { Cache(); }

// Needs a Player in the scene and the ItemSpawner on this same object. Each run appends to
// teleSpots and starts a repeating call, which is why it belongs to onStart and is no plain
// refresh.
void ModMenu::Cache() {
  p = world().findFirst<Player>();
  iS = getComponent<ItemSpawner>();
  playerT_ = &p->gameObject();
  fp = p->fp;
  RenderSystem* render = world().system<RenderSystem>();
  cam = render ? render->mainCamera() : nullptr;
  if (GameObject* spots = world().findObject(vocab::kObjTeleSpots))
    for (GameObject* s : spots->children()) teleSpots.emplace_back(s);
  // With these two values the calls fall at 120, 300, 480 and so on.
  invokeRepeating(vocab::kAd, kFirstAd, kAdEvery);
}

void ModMenu::Ad_() {
  // The probe comes first so that the choice rests on the network's state now, not on the answer
  // of an earlier round.
  Check();
  if (connected) Ads::InterstitialGame(world());
}

void ModMenu::Check() {
  auto* app = world().service<AppServices>();
  // Without app services the address is empty, GetHtmlFromUri then skips the request, and
  // connected becomes false.
  const std::string probe = app ? app->setting("probeUrl", std::string(kDefaultServicesUrl) + "/") : "";
  connected = !GetHtmlFromUri(probe).empty();
}

std::string ModMenu::GetHtmlFromUri(const std::string& resource) {
  auto* app = world().service<AppServices>();
  const double timeout = app ? app->numberSetting("probeTimeout", 5.0, 0.1, 120.0) : 5.0;
  std::string html = resource.empty() ? std::string() : Init::GetHtmlFromUri(resource, timeout);
  // Traced for both outcomes, also when an empty address meant that no request was made.
  if (TraceSink* t = world().trace()) t->event("probe", nlohmann::ordered_json{{"connected", !html.empty()}});
  return html;
}

void ModMenu::Tele() {
  // The count is passed as the upper bound, so each spot can be drawn only if range leaves that
  // bound out. The checked at() below throws on an empty list instead of reading past it.
  const int i = world().random().range(0, static_cast<int>(teleSpots.size()));
  randomTeleSpot = teleSpots.at(static_cast<size_t>(i));
  const Transform& spot = randomTeleSpot->transform();
  // The rotation is taken along with the position, so the player also faces the way the spot does.
  playerT_->transform().setPositionAndRotation(spot.position(), spot.rotation());
}

void ModMenu::CloneItem() {
  if (!p->curItem) return;
  // A spot of exactly (0, 0, 0) stands for no room. It is tested before the copy is made, so a
  // refused clone leaves no stray object behind.
  if (p->SpawnableSpot() == Vec3(0.0f)) return;
  GameObject* copy = world().instantiate(p->curItem->gameObject());
  // The item in the hand touches nothing; its copy is a thing of the world.
  std::vector<Collider*> colliders;
  collectColliders(*copy, colliders);
  for (Collider* c : colliders) c->setEnabled(true);
  copy->transform().setPosition(p->SpawnableSpot());
  // The panel enables its delete button by counting the children of this container, so a copy
  // parented elsewhere would not be counted.
  copy->setParent(iS->createdOBJS.get(), true);
  copy->addComponent<Rigidbody>();
  iS->AddClone(copy);
}

void ModMenu::GameSpeed(float incc) {
  const float ts = world().time().timeScale();
  if (!stepAllowed(ts, incc, 0.4f, 10.0f)) return;
  world().setTimeScale(ts + incc);
  // The label gets the time scale read back from the world, so it shows the value in force and not
  // merely the one asked for.
  mp->UpdateSpeed(world().time().timeScale());
}

void ModMenu::MoveSpeed(float incc) {
  // The controller copied from the player in Cache may have been none at that time, so it is
  // looked up again on first need.
  if (!fp) {
    world().log("fp null");
    fp = world().findFirst<FirstPersonController>();
  }
  if (!stepAllowed(fp->Speed, incc, 0.01f, 2.0f)) return;
  fp->Speed += incc;
  mp->UpdateMSpeed(fp->Speed);
}

void ModMenu::PlayerSize(float incc) {
  Transform& t = playerT_->transform();
  const Vec3 s = t.localScale();
  if (!stepAllowed(s.x, incc, 0.5f, 8.0f)) return;
  // The x scale alone is tested, but the step is added to all three axes. This keeps their
  // differences, not their ratios: (1, 2, 1) plus 0.5 becomes (1.5, 2.5, 1.5).
  t.setLocalScale(s + Vec3(incc));
  mp->UpdateSize(t.localScale().x);
}

void ModMenu::ZirnaSize(float incc) {
  if (!stepAllowed(nextZirnSize, incc, 0.2f, 10.0f)) return;
  // Only the stored number changes here; spawnCopy reads it later, and enemies already standing
  // are not resized.
  nextZirnSize += incc;
  mp->UpdateGSize(nextZirnSize);
}

void ModMenu::FOV(float incc) {
  // Needs the camera found by Cache, which is none when there was no render system.
  if (!stepAllowed(cam->fieldOfView, incc, 20.0f, 100.0f)) return;
  cam->setFieldOfView(cam->fieldOfView + incc);
  mp->UpdateFOV(cam->fieldOfView);
}

// The shared part of spawning enemies and allies; the caller passes the first-of-kind handle and
// the list that belong together. The copy is recorded only after the player has found it a place,
// so a refused one never reaches the list.
GameObject* ModMenu::spawnCopy(Ref<GameObject>& orig, std::vector<Ref<GameObject>>& list) {
  GameObject* copy = world().instantiate(*zirna);
  if (!p->AllocateZirn(copy)) return nullptr;
  // Filled by the first spawn, and again by the next one after that object is gone, because a
  // handle to a destroyed object reads as none. The kill commands depend on it.
  if (!orig) orig = copy;
  list.emplace_back(copy);
  Transform& t = copy->transform();
  if (!math::approximately(t.localScale().x, 1.0f)) t.setLocalScale(Vec3(nextZirnSize));
  return copy;
}

void ModMenu::SpawnZirna() {
  GameObject* copy = spawnCopy(origZirna, zirnas);
  if (!copy) return;
  copy->setName(vocab::kObjEnemy);
}

void ModMenu::SpawnAZirna() {
  GameObject* copy = spawnCopy(origAZirna, aZirnas);
  if (!copy) {
    world().log("cant spawn in good spot");
    return;
  }
  ZirnaAI* ai = copy->getComponent<ZirnaAI>();
  // Set before AllySetup so that the flag is already in place when the setup runs.
  ai->ally = true;
  ai->AllySetup();
  copy->setName(vocab::kObjAlly);
}

// Follows the same order as spawnCopy, with its own template and placement call, but leaves the
// scale and the name of the copy alone.
void ModMenu::SpawnSpider() {
  GameObject* copy = world().instantiate(*spider);
  if (!p->AllocateSpid(copy)) return;
  if (!origSpider) origSpider = copy;
  spiders.emplace_back(copy);
}

namespace {
// The newest of a kind goes first; nothing before the first of that kind
// was spawned or once the first one still standing there is gone.
void removeNewest(World& w, const Ref<GameObject>& orig, std::vector<Ref<GameObject>>& list) {
  if (!orig || list.empty()) return;
  // Copied out first, since pop_back ends the life of the list's own handle. An entry whose object
  // is already gone is still taken off, with nothing to destroy.
  Ref<GameObject> last = list.back();
  list.pop_back();
  if (last) w.destroy(last.get());
}
}  // namespace

void ModMenu::KillZirna() { removeNewest(world(), origZirna, zirnas); }
void ModMenu::KillSpider() { removeNewest(world(), origSpider, spiders); }
void ModMenu::KillAZirna() { removeNewest(world(), origAZirna, aZirnas); }

void ModMenu::setFog(bool on) {
  if (RenderSystem* render = world().system<RenderSystem>()) render->setFogEnabled(on);
}

void ModMenu::Fog() { setFog(true); }
void ModMenu::NoFog() { setFog(false); }

// These three ask about the list, not the objects: an entry counts until a kill command takes it
// off, even if its object was destroyed elsewhere.
bool ModMenu::KSpiderInteractable() { return !spiders.empty(); }
bool ModMenu::KZirnInteractable() { return !zirnas.empty(); }
bool ModMenu::KAZirnInteractable() { return !aZirnas.empty(); }

void ModMenu::End_() { world().loadScene(vocab::kSceneMenu); }

// The group in items is registered here but used by no command of this class; PlayerMod reads it
// to choose the mass of a released object.
void ModMenu::registerClass(ClassRegistry& r) {
  r.add<ModMenu>("ModMenu")
      .field("p", &ModMenu::p)
      .field("cam", &ModMenu::cam)
      .field("iS", &ModMenu::iS)
      .field("fp", &ModMenu::fp)
      .field("aZirnas", &ModMenu::aZirnas)
      .field("zirnas", &ModMenu::zirnas)
      .field("teleSpots", &ModMenu::teleSpots)
      .field("spiders", &ModMenu::spiders)
      .field("items", &ModMenu::items)
      .field("playerT_", &ModMenu::playerT_)
      .field("randomTeleSpot", &ModMenu::randomTeleSpot)
      .field("mp", &ModMenu::mp)
      .field("origZirna", &ModMenu::origZirna)
      .field("origSpider", &ModMenu::origSpider)
      .field("origAZirna", &ModMenu::origAZirna)
      .field("zirna", &ModMenu::zirna)
      .field("spider", &ModMenu::spider)
      .field("nextZirnSize", &ModMenu::nextZirnSize)
      .field("connected", &ModMenu::connected)
      .op<&ModMenu::Cache>("Cache")
      .op<&ModMenu::Ad_>("Ad_")
      .op<&ModMenu::Check>("Check")
      .op<&ModMenu::Tele>("Tele")
      .op<&ModMenu::CloneItem>("CloneItem")
      .op<&ModMenu::GameSpeed>("GameSpeed")
      .op<&ModMenu::MoveSpeed>("MoveSpeed")
      .op<&ModMenu::PlayerSize>("PlayerSize")
      .op<&ModMenu::ZirnaSize>("ZirnaSize")
      .op<&ModMenu::FOV>("FOV")
      .op<&ModMenu::SpawnZirna>("SpawnZirna")
      .op<&ModMenu::SpawnSpider>("SpawnSpider")
      .op<&ModMenu::SpawnAZirna>("SpawnAZirna")
      .op<&ModMenu::KillZirna>("KillZirna")
      .op<&ModMenu::KillSpider>("KillSpider")
      .op<&ModMenu::KillAZirna>("KillAZirna")
      .op<&ModMenu::Fog>("Fog")
      .op<&ModMenu::NoFog>("NoFog")
      .op<&ModMenu::KSpiderInteractable>("KSpiderInteractable")
      .op<&ModMenu::KZirnInteractable>("KZirnInteractable")
      .op<&ModMenu::KAZirnInteractable>("KAZirnInteractable")
      .op<&ModMenu::End_>("End_");
}

}  // namespace zirna

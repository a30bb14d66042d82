/*
 * Moves an object between the world and the player's hand. Setup removes its rigid body, hangs it
 * on the hand anchor, switches its colliders off and makes it the player's current item; both
 * DropReset overloads reverse this through letGo, which also pushes it away. Some items, known by
 * object name, get extra steps on either side. `heldOff_` carries the colliders from pick-up to
 * release, and `canPlay`, raised on pick-up, lets one floor contact sound.
 */
#include "interaction/Item.h"

#include "boot/Krothable.h"
#include "frame/Vocabulary.h"
#include "interaction/UI.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/ClassRegistry.h"
#include "player/Player.h"
#include "story/One.h"

namespace zirna {

namespace {
// The push lasts one physics step: for a mass of 1 and a step of 0.02 s, 120 adds 2.4 units per
// second and 200 adds 4.
constexpr float kDropPush = 120.0f;
constexpr float kThrowPush = 200.0f;
constexpr float kTeddyDropsAfter = 1.0f;
constexpr float kTeddyStep = 1.0f;
const Name kTedStuff{"TedStuff"};

bool isPlank(const std::string& n) { return n == vocab::kObjPlank || n == vocab::kObjPlank1 || n == vocab::kObjPlank2; }
}  // namespace

void Item::onStart() {
  // Has to be read before Setup applies ChildSwayScale, because letGo restores this value.
  defaultScale = transform().localScale();
  p = world().findFirst<Player>();
  aud = getComponent<AudioSource>();
  creatOBJ = world().findObject(vocab::kObjCreatedItems);
}

void Item::Setup() {
  if (!p) p = world().findFirst<Player>();
  if (Rigidbody* body = getComponent<Rigidbody>()) world().destroy(body);
  Transform& t = transform();
  gameObject().setParent(p->sway.get(), true);
  // A local pose counts from the parent, so it is set only after the item hangs on the anchor.
  t.setLocalPosition(ChildSwayVector);
  t.setLocalEulerAngles(Vec3(ChildSwayRot.x, ChildSwayRot.y, ChildSwayRot.z));
  if (!math::vecEqual(ChildSwayScale, Vec3(1.0f))) t.setLocalScale(ChildSwayScale);
  p->curItem = this;
  canPlay = true;
  DoItemChecks();
  // Comes after the name checks, so a collider they switched off is not recorded and bringBack
  // leaves it alone; DoItemDropChecks deals with those.
  holdApart();
}

void Item::holdApart() {
  std::vector<Collider*> mine;
  std::vector<GameObject*> open{&gameObject()};
  while (!open.empty()) {
    GameObject* o = open.back();
    open.pop_back();
    o->getComponents(mine);
    open.insert(open.end(), o->children().begin(), o->children().end());
  }
  for (Collider* c : mine) {
    // Skipping colliders that are already off keeps bringBack from enabling one that was off
    // before the pick-up.
    if (!c->enabled()) continue;
    c->setEnabled(false);
    heldOff_.emplace_back(c);
  }
}

void Item::bringBack() {
  for (const Ref<Collider>& c : heldOff_)
    if (Collider* on = c.get()) on->setEnabled(true);
  heldOff_.clear();
}

void Item::DoItemChecks() {
  const std::string& n = gameObject().name();
  if (n == vocab::kObjTeddy) {
    if (Krothable::krothabke) startSequence(TedStuff(), kTedStuff);
    Ref<UI> ui = world().findFirst<UI>();
    ui->Modd();
  }
  if (n == vocab::kObjMelon) {
    Ref<CapsuleCollider> c = getComponent<CapsuleCollider>();
    c->setEnabled(false);
    return;
  }
  if (isPlank(n)) {
    Ref<BoxCollider> c = getComponent<BoxCollider>();
    c->setEnabled(false);
  }
}

void Item::letGo(GameObject* parent, float push) {
  gameObject().setParent(parent, true);
  transform().setLocalScale(defaultScale);
  // Setup destroys the body, so a held item normally gets a new one here.
  Rigidbody* body = getComponent<Rigidbody>();
  if (!body) body = gameObject().addComponent<Rigidbody>();
  // Down out of the hand along the item's own down axis, as a force over
  // one physics step.
  body->addForce(-transform().up() * push, ForceMode::Force);
  bringBack();
  DoItemDropChecks();
}

void Item::DropReset() { letGo(creatOBJ.get(), kDropPush); }

// The bool is never read; it only selects this overload, which gives the item no parent and the
// stronger push.
void Item::DropReset(bool) { letGo(nullptr, kThrowPush); }

void Item::DoItemDropChecks() {
  const std::string& n = gameObject().name();
  if (n == vocab::kObjMelon) {
    Ref<CapsuleCollider> c = getComponent<CapsuleCollider>();
    c->setEnabled(true);
    return;
  }
  if (n == vocab::kObjPlank) {
    Ref<BoxCollider> c = getComponent<BoxCollider>();
    c->setEnabled(true);
  }
}

// Counted from its start, the screen's Drop is due at 1 s, the item loses its tag after the first
// wait of 1 s, and StartFEvent is sent after the second, at 2 s.
Seq Item::TedStuff() {
  Ref<UI> ui = world().findFirst<UI>();
  ui->invoke(vocab::kDrop, kTeddyDropsAfter);
  co_await waitSeconds(kTeddyStep);
  gameObject().setTag(vocab::kTagUntagged);
  co_await waitSeconds(kTeddyStep);
  Ref<One> one = world().findFirst<One>();
  world().sendMessage(one->gameObject(), vocab::kStartFEvent);
}

void Item::onContactEnter(const Contact& c) {
  if (c.gameObject && c.gameObject->compareTag(vocab::kTagFloor) && canPlay) {
    aud->play();
    canPlay = false;
  }
}

// DropReset is overloaded, so a cast picks the version without parameters as the one reached by
// name.
void Item::registerClass(ClassRegistry& r) {
  r.add<Item>("Item")
      .field("ChildSwayVector", &Item::ChildSwayVector)
      .field("ChildSwayRot", &Item::ChildSwayRot)
      .field("ChildSwayScale", &Item::ChildSwayScale)
      .field("defaultScale", &Item::defaultScale)
      .field("p", &Item::p)
      .field("aud", &Item::aud)
      .field("creatOBJ", &Item::creatOBJ)
      .field("canPlay", &Item::canPlay)
      .op<&Item::Setup>("Setup")
      .op<static_cast<void (Item::*)()>(&Item::DropReset)>("DropReset")
      .op<&Item::DoItemChecks>("DoItemChecks")
      .op<&Item::DoItemDropChecks>("DoItemDropChecks")
      .op<&Item::TedStuff>("TedStuff");
}

}  // namespace zirna

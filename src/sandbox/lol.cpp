/*
 * Runs a small prop scene: start-up gathers the drop spot and the mesh colliders and schedules Adz
 * by name. From then on the update polls one key, while Walls and Spawn act on what was gathered
 * when they are invoked. Spawn needs the spot and the chosen prop to be set.
 */
#include "sandbox/lol.h"

#include "boot/Ads.h"
#include "frame/Vocabulary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
constexpr float kFirstAd = 30.0f;
constexpr float kAdEvery = 100.0f;
constexpr float kMelonScale = 0.1f;
const Name kPanelKey{"Y"};
}  // namespace

void lol::onStart() {
  spot = world().findObject(vocab::kObjSpawnSpot);
  std::vector<MeshCollider*> found;
  world().findAll(found);
  // The list is taken once, so colliders created later are not affected by Walls. Those destroyed
  // since are skipped there by the null test.
  for (MeshCollider* m : found) meshes.emplace_back(m);
  invokeRepeating(vocab::kAdz, kFirstAd, kAdEvery);
}

void lol::onUpdate() {
  const Input* input = world().service<Input>();
  if (input && input->keyDown(kPanelKey)) modPanel->setActive(true);
}

void lol::Adz() { Ads::InterstitialGame(world()); }

void lol::Walls() {
  // Starting from 0, the first call sets 1 and disables the colliders; the second returns to 0 and
  // enables them.
  mesh_ = mesh_ == 0 ? 1 : 0;
  for (const Ref<MeshCollider>& m : meshes)
    if (m) m->setEnabled(mesh_ == 0);
}

void lol::Spawn(int i) {
  GameObject* tmpl = nullptr;
  switch (i) {
    case 1: tmpl = hammer.get(); break;
    case 2: tmpl = book.get(); break;
    case 3: tmpl = melon.get(); break;
    case 4: tmpl = teddy.get(); break;
    case 5: tmpl = trap.get(); break;
    default: return;
  }
  GameObject* copy = world().instantiate(*tmpl, spot.get(), false);
  Transform& t = copy->transform();
  // The copy is still a child of the spot, so a zero offset and the identity rotation (w first)
  // place it exactly there. It is detached afterwards.
  t.setLocalPosition(Vec3(0.0f));
  t.setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (i == 3) t.setLocalScale(Vec3(kMelonScale));
  copy->addComponent<Rigidbody>();
  copy->setParent(nullptr, true);
  copy->addComponent<BoxCollider>();
}

void lol::registerClass(ClassRegistry& r) {
  r.add<lol>("lol")
      .field("hammer", &lol::hammer)
      .field("book", &lol::book)
      .field("melon", &lol::melon)
      .field("trap", &lol::trap)
      .field("teddy", &lol::teddy)
      .field("modPanel", &lol::modPanel)
      .field("spot", &lol::spot)
      .field("meshes", &lol::meshes)
      .field("mesh_", &lol::mesh_)
      .op<&lol::Adz>("Adz")
      .op<&lol::Walls>("Walls")
      .op<&lol::Spawn>("Spawn");
}

}  // namespace zirna

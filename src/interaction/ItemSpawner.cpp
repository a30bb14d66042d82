/*
 * Turns two groups of scene objects into hidden templates and hands out copies of them for
 * placing. ModConfig has to run first, because it fills the lists and the references that the
 * spawns rely on. A spawn checks its index, has holdCopy make the copy and give it to PlayerMod as
 * the current item, hangs it at the player's `volSpot`, shows it and records it in `clonez`.
 * Deletion works back through that record, newest first.
 */
#include "interaction/ItemSpawner.h"

#include <algorithm>

#include "frame/Vocabulary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "player/Player.h"
#include "sandbox/PlayerMod.h"

namespace zirna {

namespace {
const Vec3 kLampUpright(-90.0f, 0.0f, 0.0f);

// An index outside the list is logged and gives null, and the caller then spawns nothing. With 5
// templates, 0 to 4 are valid and 5 is refused. The sign is tested before the cast, which would
// turn -1 into a huge size.
GameObject* templateAt(World& w, const std::vector<Ref<GameObject>>& list, int i, const char* what) {
  if (i < 0 || static_cast<size_t>(i) >= list.size()) {
    w.logError(std::string("ItemSpawner: no ") + what + " template " + std::to_string(i) + " (the catalogue holds " +
               std::to_string(list.size()) + ")");
    return nullptr;
  }
  return list[static_cast<size_t>(i)].get();
}
}  // namespace

void ItemSpawner::onStart() { ModConfig(); }

void ItemSpawner::ModConfig() {
  p = world().findFirst<Player>();
  pm = world().findFirst<PlayerMod>();
  createdOBJS = world().findObject(vocab::kObjCreatedItems);
  // Copied first: hiding a child does not move it, but the lists own the order.
  const std::vector<GameObject*> ordinary = items->children();
  for (GameObject* c : ordinary) {
    if (c->name().find(vocab::kObjKeepInScene) != std::string::npos) continue;
    Objects.emplace_back(c);
    c->setActive(false);
  }
  // These templates are numbered apart from the ordinary ones, so index 0 means a different object
  // in each list. The scene must hold this parent, as its children are read straight away.
  GameObject* vix = world().findObject(vocab::kObjVixObjects);
  const std::vector<GameObject*> special = vix->children();
  for (GameObject* c : special) {
    VixObjects.emplace_back(c);
    c->setActive(false);
  }
}

GameObject* ItemSpawner::holdCopy(GameObject& tmpl) {
  GameObject* copy = world().instantiate(tmpl);
  pm->TurnOnLine();
  pm->curItem = copy;
  return copy;
}

void ItemSpawner::Spawn(int i) {
  GameObject* tmpl = templateAt(world(), Objects, i, "item");
  if (!tmpl) return;
  GameObject* copy = holdCopy(*tmpl);
  copy->setParent(p->volSpot.get(), true);
  copy->transform().setLocalPosition(Vec3(0.0f));
  // Shown last, so the copy of a hidden template appears only once it hangs in its place.
  copy->setActive(true);
  AddClone(copy);
}

void ItemSpawner::SpawnVix(int i) {
  GameObject* tmpl = templateAt(world(), VixObjects, i, "special");
  if (!tmpl) return;
  const std::string name = tmpl->name();
  GameObject* copy = holdCopy(*tmpl);
  copy->setName(name);
  copy->setParent(p->volSpot.get(), true);
  Transform& t = copy->transform();
  t.setLocalPosition(Vec3(0.0f));
  // The identity local rotation makes a copy turn with the spot. The lamp gets world angles
  // instead, so the parent has to be set before this.
  if (name != vocab::kObjUprightLamp)
    t.setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
  else
    t.setEulerAngles(kLampUpright);
  copy->setActive(true);
  AddClone(copy);
}

void ItemSpawner::AddClone(GameObject* gg) {
  const Ref<GameObject> g(gg);
  if (std::find(clonez.begin(), clonez.end(), g) == clonez.end()) clonez.push_back(g);
}

void ItemSpawner::DeleteCloneItem() {
  if (clonez.empty()) return;
  // An entry whose object is already gone still uses up one call: it is dropped and nothing is
  // destroyed.
  Ref<GameObject> last = clonez.back();
  clonez.pop_back();
  if (last) world().destroy(last.get());
}

void ItemSpawner::registerClass(ClassRegistry& r) {
  r.add<ItemSpawner>("ItemSpawner")
      .field("items", &ItemSpawner::items)
      .field("createdOBJS", &ItemSpawner::createdOBJS)
      .field("clonez", &ItemSpawner::clonez)
      .field("itemAmt", &ItemSpawner::itemAmt)
      .field("Spots", &ItemSpawner::Spots)
      .field("Objects", &ItemSpawner::Objects)
      .field("VixObjects", &ItemSpawner::VixObjects)
      .field("p", &ItemSpawner::p)
      .field("pm", &ItemSpawner::pm)
      .op<&ItemSpawner::ModConfig>("ModConfig")
      .op<&ItemSpawner::Spawn>("Spawn")
      .op<&ItemSpawner::SpawnVix>("SpawnVix")
      .op<&ItemSpawner::AddClone>("AddClone")
      .op<&ItemSpawner::DeleteCloneItem>("DeleteCloneItem");
}

}  // namespace zirna

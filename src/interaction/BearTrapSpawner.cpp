/*
 * Picks one child of a preset object at random at start and puts a copy of the trap at each of
 * that child's own children. Config does all the work and can also be run by name; it removes no
 * earlier copies, so each run adds a set.
 */
#include "interaction/BearTrapSpawner.h"

#include "frame/Vocabulary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void BearTrapSpawner::onStart() { Config(); }

void BearTrapSpawner::Config() {
  const int layouts = static_cast<int>(Preset->childCount());
  if (layouts == 0 || !trap) {
    // The message names one cause: with no layouts it speaks of the preset, even if the trap is
    // unset too.
    world().logError("BearTrapSpawner: \"" + world().pathOf(&gameObject()) + "\" needs " +
                     (layouts == 0 ? "a Preset with at least one layout" : "a trap to copy"));
    return;
  }
  // k indexes the children, so with 3 layouts it has to be 0, 1 or 2.
  const int k = world().random().range(0, layouts);
  thePresetToBeUsed = Preset->child(static_cast<size_t>(k));
  GameObject* parent = world().findObject(vocab::kObjTrapParent);
  for (GameObject* point : thePresetToBeUsed->children()) {
    const Transform& at = point->transform();
    GameObject* copy = world().instantiate(*trap, at.position(), at.rotation(), parent);
    // The template waits inactive in the scene so that it catches nobody;
    // its copies are the live traps.
    copy->setActive(true);
  }
}

void BearTrapSpawner::registerClass(ClassRegistry& r) {
  r.add<BearTrapSpawner>("BearTrapSpawner")
      .field("Preset", &BearTrapSpawner::Preset)
      .field("thePresetToBeUsed", &BearTrapSpawner::thePresetToBeUsed)
      .field("trap", &BearTrapSpawner::trap)
      .op<&BearTrapSpawner::Config>("Config");
}

}  // namespace zirna

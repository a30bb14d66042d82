/*
 * Reads the switch once, at creation, so it must be set before the story level loads. ConfigUn
 * checks the switch but not the scene, and skips any name it does not find.
 */
#include "boot/Krothable.h"

#include "frame/Vocabulary.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void Krothable::onCreate() {
  if (world().activeScene() == vocab::kSceneStory) ConfigUn();
}

void Krothable::ConfigUn() {
  if (krothabke) return;
  world().log("not krothk");
  for (const char* name : {vocab::kObjFTrig, vocab::kObjFTrig2, vocab::kObjBrom})
    if (GameObject* o = world().findObject(name)) world().destroy(o);
}

void Krothable::registerClass(ClassRegistry& r) {
  r.add<Krothable>("Krothable").op<&Krothable::ConfigUn>("ConfigUn");
  r.addStatic("Krothable.krothabke", &Krothable::krothabke);
}

}  // namespace zirna

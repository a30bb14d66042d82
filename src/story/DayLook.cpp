/*
 * Switches the level to its day look once at start, unless One's shared night flag is set.
 */
#include "story/DayLook.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/render/RenderSystem.h"
#include "story/One.h"

namespace zirna {

void DayLook::onStart() {
  if (One::nightTime) return;
  // Each object and the render system is optional: an unset one is skipped and the others still
  // change.
  if (GameObject* d = day.get()) d->setActive(true);
  if (GameObject* n = night.get()) n->setActive(false);
  if (auto* look = world().system<RenderSystem>()) look->setAmbient(ambient);
}

void DayLook::registerClass(ClassRegistry& r) {
  r.add<DayLook>("DayLook")
      .field("day", &DayLook::day)
      .field("night", &DayLook::night)
      .field("ambient", &DayLook::ambient);
}

}  // namespace zirna

/*
 * Enters this folder's classes into the registry it is given by calling the registerClass of each
 * in turn. Which fields and named operations a class exposes is decided in that class; a new one
 * needs its header included and its call added here, or the roster will not pick it up.
 */
#include "interaction/InteractionClasses.h"

#include "interaction/AimDot.h"
#include "interaction/BearTrap.h"
#include "interaction/BearTrapSpawner.h"
#include "interaction/CollisionRigidbody.h"
#include "interaction/Destroy.h"
#include "interaction/Drawer.h"
#include "interaction/Fallable.h"
#include "interaction/Item.h"
#include "interaction/ItemSpawner.h"
#include "interaction/SoundCaptions.h"
#include "interaction/StraightenUpDoor.h"
#include "interaction/UI.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void registerInteractionClasses(ClassRegistry& registry) {
  UI::registerClass(registry);
  AimDot::registerClass(registry);
  Item::registerClass(registry);
  Drawer::registerClass(registry);
  Fallable::registerClass(registry);
  CollisionRigidbody::registerClass(registry);
  StraightenUpDoor::registerClass(registry);
  Destroy::registerClass(registry);
  BearTrap::registerClass(registry);
  BearTrapSpawner::registerClass(registry);
  ItemSpawner::registerClass(registry);
  SoundCaptions::registerClass(registry);
}

}  // namespace zirna

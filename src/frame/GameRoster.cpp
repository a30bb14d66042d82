/*
 * Gathers the class registrations of the game's folders behind one call, passing the same registry
 * to each folder's function in turn. The classes themselves are not named here, so this code stays
 * the same when a folder gains one.
 */
#include "frame/GameRoster.h"

#include "boot/BootClasses.h"
#include "enemies/EnemyClasses.h"
#include "interaction/InteractionClasses.h"
#include "menu/MenuClasses.h"
#include "options/OptionsClasses.h"
#include "player/PlayerClasses.h"
#include "sandbox/SandboxClasses.h"
#include "story/StoryClasses.h"
#include "touch/TouchClasses.h"

namespace zirna {

void registerGameClasses(ClassRegistry& registry) {
  // One registration per game folder; a new class goes in its folder's.
  registerBootClasses(registry);
  registerOptionsClasses(registry);
  registerMenuClasses(registry);
  registerPlayerClasses(registry);
  registerTouchClasses(registry);
  registerInteractionClasses(registry);
  registerStoryClasses(registry);
  registerEnemyClasses(registry);
  registerSandboxClasses(registry);
}

}  // namespace zirna

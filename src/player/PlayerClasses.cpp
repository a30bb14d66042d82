/*
 * Sets the player's tag on the registry, then has the four player classes add themselves to that
 * same registry, so one call readies them all.
 */
#include "player/PlayerClasses.h"

#include "frame/Vocabulary.h"
#include "platform/reflect/ClassRegistry.h"
#include "player/FirstPersonController.h"
#include "player/Player.h"
#include "player/RotateCamera.h"
#include "player/Tools.h"

namespace zirna {

void registerPlayerClasses(ClassRegistry& registry) {
  registry.setPlayerTag(vocab::kTagPlayer);
  Tools::registerClass(registry);
  Player::registerClass(registry);
  FirstPersonController::registerClass(registry);
  RotateCamera::registerClass(registry);
}

}  // namespace zirna

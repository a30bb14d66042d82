/*
 * Passes one registry to each enemy class in turn, so a new enemy class needs its call here.
 */
#include "enemies/EnemyClasses.h"

#include "enemies/Folloe.h"
#include "enemies/FollowLook.h"
#include "enemies/ZirnaAI.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void registerEnemyClasses(ClassRegistry& registry) {
  ZirnaAI::registerClass(registry);
  Folloe::registerClass(registry);
  FollowLook::registerClass(registry);
}

}  // namespace zirna

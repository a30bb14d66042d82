#include "frame/GameRoster.h"

#include "platform/reflect/ClassRegistry.h"
#include "player/Tools.h"

namespace zirna {

void registerGameClasses(ClassRegistry& registry) {
  // Each game folder adds its classes here as it is built.
  Tools::registerClass(registry);
}

}  // namespace zirna

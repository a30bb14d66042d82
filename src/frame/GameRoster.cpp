#include "frame/GameRoster.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void registerGameClasses(ClassRegistry& registry) {
  // Each game folder adds its classes here as it is built.
  (void)registry;
}

}  // namespace zirna

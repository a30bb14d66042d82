#include "options/OptionsClasses.h"

#include "options/GameOptions.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void registerOptionsClasses(ClassRegistry& registry) { GameOptions::registerClass(registry); }

}  // namespace zirna

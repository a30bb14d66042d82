#include "sandbox/ModMenu.h"

#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void ModMenu::registerClass(ClassRegistry& r) { r.add<ModMenu>("ModMenu").field("zirnas", &ModMenu::zirnas); }

}  // namespace zirna

#include "sandbox/ModPanel.h"

#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Button.h"

namespace zirna {

void ModPanel::registerClass(ClassRegistry& r) {
  r.add<ModPanel>("ModPanel").field("throwButtn", &ModPanel::throwButtn);
}

}  // namespace zirna

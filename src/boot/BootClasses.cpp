/*
 * Passes one registry to the registration function of each boot class, so a new boot class needs
 * its own call.
 */
#include "boot/BootClasses.h"

#include "boot/Init.h"
#include "boot/Krothable.h"
#include "boot/ZirnChanger.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void registerBootClasses(ClassRegistry& registry) {
  Krothable::registerClass(registry);
  Init::registerClass(registry);
  ZirnChanger::registerClass(registry);
}

}  // namespace zirna

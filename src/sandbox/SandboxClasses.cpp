/*
 * Passes the given registry to the static registerClass of five sandbox classes, one after
 * another, so a single call makes them all known to it.
 */
#include "sandbox/SandboxClasses.h"

#include "platform/reflect/ClassRegistry.h"
#include "sandbox/ModMenu.h"
#include "sandbox/ModPanel.h"
#include "sandbox/PlayerMod.h"
#include "sandbox/SandboxLayout.h"
#include "sandbox/lol.h"

namespace zirna {

void registerSandboxClasses(ClassRegistry& registry) {
  ModMenu::registerClass(registry);
  ModPanel::registerClass(registry);
  PlayerMod::registerClass(registry);
  lol::registerClass(registry);
  SandboxLayout::registerClass(registry);
}

}  // namespace zirna

/*
 * Gathers the menu's class registrations in one call; a class added to the menu needs its own line
 * here to reach the registry this way.
 */
#include "menu/MenuClasses.h"

#include "menu/ColorTog.h"
#include "menu/Menu.h"
#include "menu/MenuUI.h"
#include "menu/SliderReset.h"
#include "menu/TextTranslate.h"
#include "menu/ToggleOff.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void registerMenuClasses(ClassRegistry& registry) {
  MenuUI::registerClass(registry);
  Menu::registerClass(registry);
  TextTranslate::registerClass(registry);
  ToggleOff::registerClass(registry);
  SliderReset::registerClass(registry);
  ColorTog::registerClass(registry);
}

}  // namespace zirna

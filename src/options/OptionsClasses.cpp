/*
 * Passes one registry to the three options classes in turn, so the caller needs only this single
 * function.
 */
#include "options/OptionsClasses.h"

#include "options/GameOptions.h"
#include "options/OptionControl.h"
#include "options/OptionsScreen.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void registerOptionsClasses(ClassRegistry& registry) {
  GameOptions::registerClass(registry);
  OptionControl::registerClass(registry);
  OptionsScreen::registerClass(registry);
}

}  // namespace zirna

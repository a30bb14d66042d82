/*
 * Hands one registry to the registerClass of each user-interface component, which adds its own
 * name and fields. The name in scene files comes from there and can differ from the C++ one:
 * UiGraphic registers as "Graphic".
 */
#include "platform/ui/UiClasses.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/FrameRateLabel.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/LongPressZone.h"
#include "platform/ui/LookPad.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ShowHide.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/ToggleShowsStatic.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

namespace zirna {

void registerUiClasses(ClassRegistry& r) {
  UiRect::registerClass(r);
  Canvas::registerClass(r);
  // Registered ahead of Text, which derives from it.
  UiGraphic::registerClass(r);
  UiImage::registerClass(r);
  Text::registerClass(r);
  // Toggle and TouchButton name Selectable as their base when they register, so it is added before
  // them.
  Selectable::registerClass(r);
  Button::registerClass(r);
  Toggle::registerClass(r);
  ToggleGroup::registerClass(r);
  Slider::registerClass(r);
  Dropdown::registerClass(r);
  InputField::registerClass(r);
  PointerEvents::registerClass(r);
  Joystick::registerClass(r);
  LookPad::registerClass(r);
  TouchButton::registerClass(r);
  LongPressZone::registerClass(r);
  FrameRateLabel::registerClass(r);
  ShowHide::registerClass(r);
  ToggleShowsStatic::registerClass(r);
}

}  // namespace zirna

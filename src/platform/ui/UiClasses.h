#pragma once
// The user-interface component classes for scene files: Canvas, UiRect,
// Image, Text, Button, Toggle, ToggleGroup, Slider, Dropdown, InputField,
// PointerEvents, the on-screen controls Joystick, LookPad, TouchButton and
// LongPressZone, and FrameRateLabel. Their system is UiSystem.
namespace zirna {
class ClassRegistry;
void registerUiClasses(ClassRegistry& r);
}  // namespace zirna

#include "frame/GameRoster.h"

#include "boot/Init.h"
#include "boot/Krothable.h"
#include "boot/ZirnChanger.h"
#include "enemies/Folloe.h"
#include "enemies/FollowLook.h"
#include "enemies/ZirnaAI.h"
#include "frame/Vocabulary.h"
#include "interaction/AimDot.h"
#include "interaction/BearTrap.h"
#include "interaction/BearTrapSpawner.h"
#include "interaction/CollisionRigidbody.h"
#include "interaction/Destroy.h"
#include "interaction/Drawer.h"
#include "interaction/Fallable.h"
#include "interaction/Item.h"
#include "interaction/ItemSpawner.h"
#include "interaction/StraightenUpDoor.h"
#include "interaction/UI.h"
#include "menu/ColorTog.h"
#include "menu/Menu.h"
#include "menu/MenuUI.h"
#include "menu/SliderReset.h"
#include "menu/TextTranslate.h"
#include "menu/ToggleOff.h"

#include "platform/reflect/ClassRegistry.h"
#include "player/FirstPersonController.h"
#include "player/Player.h"
#include "player/RotateCamera.h"
#include "player/Tools.h"
#include "sandbox/ModMenu.h"
#include "sandbox/ModPanel.h"
#include "sandbox/PlayerMod.h"
#include "sandbox/SandboxLayout.h"
#include "sandbox/lol.h"
#include "story/AudClips.h"
#include "story/CaptionCue.h"
#include "story/One.h"
#include "story/PlayAud.h"
#include "story/Skit.h"
#include "story/TriggerMessage.h"
#include "touch/CommonOnScreenControl.h"
#include "touch/ControlDrag.h"
#include "touch/ControlLayout.h"
#include "touch/ImgFollow.h"
#include "touch/PointerLocation.h"
#include "touch/SwayTut.h"
#include "touch/SwipeScript.h"
#include "touch/TouchZone.h"
#include "touch/WDragRotation.h"

namespace zirna {

void registerGameClasses(ClassRegistry& registry) {
  registry.setPlayerTag(vocab::kTagPlayer);
  registry.addDirectStartResource(vocab::kSoundBank);
  // Each game folder adds its classes here as it is built.
  Krothable::registerClass(registry);
  Init::registerClass(registry);
  ZirnChanger::registerClass(registry);
  MenuUI::registerClass(registry);
  Menu::registerClass(registry);
  TextTranslate::registerClass(registry);
  ToggleOff::registerClass(registry);
  SliderReset::registerClass(registry);
  ColorTog::registerClass(registry);
  Tools::registerClass(registry);
  Player::registerClass(registry);
  FirstPersonController::registerClass(registry);
  RotateCamera::registerClass(registry);
  TouchZone::registerClass(registry);
  ImgFollow::registerClass(registry);
  WDragRotation::registerClass(registry);
  SwayTut::registerClass(registry);
  SwipeScript::registerClass(registry);
  PointerLocation::registerClass(registry);
  CommonOnScreenControl::registerClass(registry);
  ControlLayout::registerClass(registry);
  ControlDrag::registerClass(registry);
  UI::registerClass(registry);
  AimDot::registerClass(registry);
  Item::registerClass(registry);
  Drawer::registerClass(registry);
  Fallable::registerClass(registry);
  CollisionRigidbody::registerClass(registry);
  StraightenUpDoor::registerClass(registry);
  Destroy::registerClass(registry);
  BearTrap::registerClass(registry);
  BearTrapSpawner::registerClass(registry);
  TriggerMessage::registerClass(registry);
  One::registerClass(registry);
  AudClips::registerClass(registry);
  Skit::registerClass(registry);
  PlayAud::registerClass(registry);
  CaptionCue::registerClass(registry);
  ZirnaAI::registerClass(registry);
  Folloe::registerClass(registry);
  FollowLook::registerClass(registry);
  ModMenu::registerClass(registry);
  ModPanel::registerClass(registry);
  PlayerMod::registerClass(registry);
  ItemSpawner::registerClass(registry);
  lol::registerClass(registry);
  SandboxLayout::registerClass(registry);
}

}  // namespace zirna

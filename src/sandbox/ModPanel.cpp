/*
 * Shows the state of the sandbox on its buttons and labels. Data arrives in two ways: the menu
 * pushes a new value into a label after each accepted step, while UpdateModPanel pulls the state
 * of the buttons from the menu, the player and the item spawner. Nothing here polls, so the
 * buttons stay as they were until a refresh is asked for.
 */
#include "sandbox/ModPanel.h"

#include "interaction/ItemSpawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/Player.h"
#include "sandbox/ModMenu.h"

namespace zirna {

void ModPanel::onStart() { Cache(); }

void ModPanel::Cache() {
  menu = world().findFirst<ModMenu>();
  p = world().findFirst<Player>();
  iS = world().findFirst<ItemSpawner>();
}

void ModPanel::UpdateModPanel() {
  // A refresh may come before onStart has run. Only menu is tested, but Cache looks up all three
  // references, and the lines below need each of them.
  if (!menu) Cache();
  killSpider->setInteractable(menu->KSpiderInteractable());
  killZirna->setInteractable(menu->KZirnInteractable());
  killAZirna->setInteractable(menu->KAZirnInteractable());
  cloneItemOBJ->setInteractable(static_cast<bool>(p->curItem));
  // Asks the container itself, so the button goes dead as soon as a refresh finds its last child
  // gone.
  destroyOBJ->setInteractable(iS->createdOBJS->childCount() > 0);
}

void ModPanel::ThrowB() {
  GameObject& b = throwButtn->gameObject();
  // Flips the button's own flag, whatever its parents' state, so two calls in a row restore what
  // was there.
  b.setActive(!b.activeSelf());
}

// For example, "Game Speed: " with 1.5 gives "Game Speed: 1.5", and with 2 it gives "Game Speed:
// 2".
std::string ModPanel::label(const char* prefix, float s) { return prefix + math::formatFloat(s); }

// The five setters only write text and change no setting. Cache does not call them, so a label
// keeps its starting text until the first accepted step.
void ModPanel::UpdateSpeed(float s) { gameSpeed->setText(label("Game Speed: ", s)); }
void ModPanel::UpdateMSpeed(float s) { moveSpeed->setText(label("Your Speed: ", s)); }
void ModPanel::UpdateSize(float s) { sizeTxt->setText(label("Player Size: ", s)); }
void ModPanel::UpdateGSize(float s) { gSizeTxt->setText(label("Zirna Size: ", s)); }
void ModPanel::UpdateFOV(float s) { FOVTxt->setText(label("Field of View: ", s)); }

void ModPanel::registerClass(ClassRegistry& r) {
  r.add<ModPanel>("ModPanel")
      .field("destroyOBJ", &ModPanel::destroyOBJ)
      .field("cloneItemOBJ", &ModPanel::cloneItemOBJ)
      .field("killZirna", &ModPanel::killZirna)
      .field("killSpider", &ModPanel::killSpider)
      .field("throwButtn", &ModPanel::throwButtn)
      .field("killAZirna", &ModPanel::killAZirna)
      .field("menu", &ModPanel::menu)
      .field("iS", &ModPanel::iS)
      .field("p", &ModPanel::p)
      .field("FOVTxt", &ModPanel::FOVTxt)
      .field("sizeTxt", &ModPanel::sizeTxt)
      .field("gameSpeed", &ModPanel::gameSpeed)
      .field("gSizeTxt", &ModPanel::gSizeTxt)
      .field("moveSpeed", &ModPanel::moveSpeed)
      .op<&ModPanel::Cache>("Cache")
      .op<&ModPanel::UpdateModPanel>("UpdateModPanel")
      .op<&ModPanel::ThrowB>("ThrowB")
      .op<&ModPanel::UpdateSpeed>("UpdateSpeed")
      .op<&ModPanel::UpdateMSpeed>("UpdateMSpeed")
      .op<&ModPanel::UpdateSize>("UpdateSize")
      .op<&ModPanel::UpdateGSize>("UpdateGSize")
      .op<&ModPanel::UpdateFOV>("UpdateFOV");
}

}  // namespace zirna

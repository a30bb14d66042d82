#include "interaction/UI.h"

#include "interaction/Drawer.h"
#include "interaction/Item.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace zirna {

namespace {
constexpr float kBloodFadeOut = 1.5f;
}  // namespace

void UI::Clear() {
  if (!haltClear) cc->setText("");
}

void UI::BloodFade() {
  GameObject& obj = blood->gameObject();
  if (!obj.activeSelf()) obj.setActive(true);
  blood->crossFadeAlpha(1.0f, 0.0f);
  blood->crossFadeAlpha(0.0f, kBloodFadeOut);
}

void UI::registerClass(ClassRegistry& r) {
  r.add<UI>("UI")
      .field("openButton", &UI::openButton)
      .field("drawer", &UI::drawer)
      .field("curAnim", &UI::curAnim)
      .field("item", &UI::item)
      .field("controls", &UI::controls)
      .field("pauseBtn", &UI::pauseBtn)
      .field("modBttn", &UI::modBttn)
      .field("crouchButn", &UI::crouchButn)
      .field("suitButn", &UI::suitButn)
      .field("bearTrapButton", &UI::bearTrapButton)
      .field("bearTrapProg", &UI::bearTrapProg)
      .field("blk", &UI::blk)
      .field("blood", &UI::blood)
      .field("cc", &UI::cc)
      .field("releasingTrap", &UI::releasingTrap)
      .field("haltClear", &UI::haltClear)
      .op<&UI::Clear>("Clear")
      .op<&UI::BloodFade>("BloodFade");
}

}  // namespace zirna

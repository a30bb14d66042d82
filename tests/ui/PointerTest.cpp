// Fingers over the controls: which object gets the press, the order of
// pointer events and what they call, buttons that are not interactable,
// several fingers at once.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressZone.h"
#include "platform/ui/Text.h"

using namespace zirna;
using zirna::test::PointerThrower;
using zirna::test::UiWorld;

namespace {

const UiQuad* quadOn(const UiDrawList& list, const ScreenRect& r) {
  for (const UiQuad& q : list.quads)
    if (glm::length(q.min - r.min) < 1e-3f && glm::length(q.max - r.max) < 1e-3f && !q.bitmap) return &q;
  return nullptr;
}

TEST(UiPointer, EventsFollowTheFingerInAndOutOfTheZone) {
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  const Vec2 in = u.centre("Canvas/Zone");
  const Vec2 out = in + Vec2(0, 300);  // over the look pad, not the zone
  u.down(3, in);
  EXPECT_EQ(u.rec().joined(), "enter down int:3");
  u.move(3, in + Vec2(20, 0));
  u.frame(2);  // held still
  EXPECT_EQ(u.rec().joined(), "enter down int:3");
  u.move(3, out);
  EXPECT_EQ(u.rec().joined(), "enter down int:3 exit");
  u.move(3, in);
  u.up(3, in);
  EXPECT_EQ(u.rec().joined(), "enter down int:3 exit enter up click exit");

  // Released off the zone: up, but no click.
  u.rec().calls.clear();
  u.down(0, in);
  u.move(0, out);
  u.up(0, out);
  EXPECT_EQ(u.rec().joined(), "enter down int:0 exit up");

  // A touch lost rather than lifted is no click either.
  u.rec().calls.clear();
  u.down(1, in);
  u.input.beginFrame();
  u.touch(1, in, TouchPhase::Canceled);
  u->step(1.0 / 60.0);
  EXPECT_EQ(u.rec().joined(), "enter down int:1 up exit");
}

TEST(UiPointer, AHandlerThatThrowsIsReportedAndTheOthersStillGetTheirEvents) {
  UiWorld u;
  u.load("UiBasic");
  u.obj("Canvas/Zone")->addComponent<PointerThrower>();
  u.frame();
  const Vec2 in = u.centre("Canvas/Zone");
  u.tap(in);
  EXPECT_EQ(u.rec().joined(), "enter down int:0 up click exit");
  const std::string on = " on \"Canvas/Zone\": boom";
  EXPECT_EQ(u.w.errors, (std::vector<std::string>{"error in PointerThrower.onPointerEnter" + on,
                                                  "error in PointerThrower.onPointerDown" + on,
                                                  "error in PointerThrower.onPointerUp" + on,
                                                  "error in PointerThrower.onPointerClick" + on,
                                                  "error in PointerThrower.onPointerExit" + on}));
}

TEST(UiPointer, ButtonClicksOnReleaseOverIt) {
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  // The label on the button is hit first; the press goes to the button under it,
  // through the full-screen overlay that takes no pointers.
  const Vec2 play = u.centre("Canvas/Play");
  EXPECT_EQ(u.ui->hitTest(play), u.obj("Canvas/Play/Label"));
  u.tap(play);
  EXPECT_EQ(u.rec().joined(), "click");
  // Slid off before letting go: no click.
  u.down(0, play);
  u.move(0, play + Vec2(0, 200));
  u.up(0, play + Vec2(0, 200));
  EXPECT_EQ(u.rec().joined(), "click");
  // Down and up between two frames (a quick tap): still a click.
  u.input.beginFrame();
  u.touch(0, play, TouchPhase::Ended);
  u->step(1.0 / 60.0);
  EXPECT_EQ(u.rec().joined(), "click click");
  // A hidden button takes nothing: the look pad under it gets the finger.
  u.obj("Canvas/Play")->setActive(false);
  u.tap(play);
  EXPECT_EQ(u.rec().joined(), "click click");
}

TEST(UiPointer, ButtonNotInteractableLooksDimmedAndIgnoresPresses) {
  UiWorld u;
  u.load("UiBasic");
  auto* b = u.get<Button>("Canvas/Play");
  const Vec4 base(0.2f, 0.4f, 0.8f, 1.0f);
  const ScreenRect r = u.rect("Canvas/Play");
  u.frame();
  ASSERT_NE(quadOn(u.ui->drawList(), r), nullptr);
  EXPECT_EQ(quadOn(u.ui->drawList(), r)->color, base);

  // Pressed: darker while held.
  u.down(0, r.center());
  EXPECT_EQ(quadOn(u.ui->drawList(), r)->color, base * b->pressedColor);
  u.up(0, r.center());
  EXPECT_EQ(quadOn(u.ui->drawList(), r)->color, base);
  EXPECT_EQ(u.rec().joined(), "click");

  b->setInteractable(false);
  u.frame();
  EXPECT_EQ(quadOn(u.ui->drawList(), r)->color, base * b->disabledColor);
  u.tap(r.center());
  b->click();
  EXPECT_EQ(u.rec().joined(), "click") << "no click while not interactable";
  EXPECT_EQ(quadOn(u.ui->drawList(), r)->color, base * b->disabledColor) << "no pressed tint either";

  b->setInteractable(true);
  u.tap(r.center());
  EXPECT_EQ(u.rec().joined(), "click click");
}

TEST(UiPointer, EachFingerIsItsOwnPointer) {
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  auto* zone = u.get<LongPressZone>("Canvas/Zone");
  const Vec2 z = u.centre("Canvas/Zone"), play = u.centre("Canvas/Play");
  u.down(1, z);
  u.down(2, play);
  u.up(2, play);
  EXPECT_EQ(u.rec().joined(), "enter down int:1 click");
  EXPECT_EQ(zone->fingerCount(), 1);
  u.down(4, z + Vec2(50, 0));
  EXPECT_EQ(zone->fingerCount(), 2);
  EXPECT_EQ(u.rec().joined(), "enter down int:1 click enter down int:4");
  u.up(1, z);
  EXPECT_EQ(zone->fingerCount(), 1);
  EXPECT_EQ(u.rec().joined(), "enter down int:1 click enter down int:4 up click exit");
  EXPECT_EQ(u.ui->pointerCount(), 1u);
}

TEST(UiPointer, ACopyMadeAtRunTimeIsLaidOutAndWorks) {
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  auto* b = u.get<Button>("Canvas/Play");
  b->setInteractable(false);
  GameObject* copy = u->instantiate(*u.obj("Canvas/Play"), u.obj("Canvas"));
  u.frame();
  auto* cb = copy->getComponent<Button>();
  EXPECT_FALSE(cb->interactable()) << "copied with the rest of its fields";
  cb->setInteractable(true);
  const ScreenRect r = copy->getComponent<UiRect>()->screenRect();
  EXPECT_EQ(r, u.rect("Canvas/Play"));
  EXPECT_EQ(u.get<Text>("Canvas/Play(Clone)/Label")->text(), "Play");
  // Last among the canvas's children, the copy is on top and takes the tap.
  u.tap(r.center());
  EXPECT_EQ(u.rec().joined(), "click");
  EXPECT_EQ(u.ui->hitTest(r.center()), u.obj("Canvas/Play(Clone)/Label"));
}

}  // namespace

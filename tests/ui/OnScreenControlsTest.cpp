// The phone layout: the joystick, the look pad and the on-screen buttons
// write what the game reads from Input; a touch zone knows a long press;
// the frame-rate label comes and goes with F3.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/input/LookScale.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/LongPressZone.h"
#include "platform/ui/LookPad.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchButton.h"

using namespace zirna;
using zirna::test::InputProbe;
using zirna::test::UiWorld;

namespace {

const Name kH("Horizontal"), kV("Vertical"), kMX("Mouse X"), kMY("Mouse Y"), kSpace("Space");

TEST(UiOnScreen, JoystickWritesTheMovementAxes) {
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  const Vec2 c = u.centre("Canvas/Stick");  // 300 units across: full deflection 150 from the centre
  struct Step {
    Vec2 at;
    float h, v;
  };
  const Step steps[] = {
      {c, 0.0f, 0.0f},
      {c + Vec2(150, 0), 1.0f, 0.0f},
      {c + Vec2(0, 75), 0.0f, 0.5f},
      {c + Vec2(0, -30), 0.0f, -0.2f},
      {c + Vec2(-900, 0), -1.0f, 0.0f},  // far outside the pad: still held, at the limit
      {c + Vec2(150, 150), 0.70711f, 0.70711f},
      {c + Vec2(3, 2), 0.0f, 0.0f},  // the dead zone
  };
  u.down(1, steps[0].at);
  for (const Step& s : steps) {
    u.move(1, s.at);
    EXPECT_NEAR(u.input.axis(kH), s.h, 1e-4) << s.at.x << "," << s.at.y;
    EXPECT_NEAR(u.input.axis(kV), s.v, 1e-4) << s.at.x << "," << s.at.y;
  }
  u.move(1, c + Vec2(150, 150));
  u.frame();
  // The knob shows the deflection.
  EXPECT_NEAR(u.centre("Canvas/Stick/Knob").x - c.x, 106.066f, 1e-2);
  // A second finger on the pad changes nothing.
  u.down(2, c);
  EXPECT_NEAR(u.input.axis(kH), 0.70711f, 1e-4);
  u.up(2, c);
  u.up(1, c + Vec2(150, 150));
  EXPECT_EQ(u.input.axis(kH), 0.0f);
  EXPECT_EQ(u.input.axis(kV), 0.0f);
  EXPECT_NEAR(u.centre("Canvas/Stick/Knob").x, c.x, 1e-3);
  // Idle, the pad leaves the axes to the keyboard, the gamepad and the script.
  u.input.setAxis(kH, 0.3f);
  u.frame();
  EXPECT_EQ(u.input.axis(kH), 0.3f);
  u.down(1, c + Vec2(-150, 0));
  EXPECT_EQ(u.input.axis(kH), -1.0f);
  u.obj("Canvas/Stick")->setActive(false);  // hidden while held: let go
  EXPECT_EQ(u.input.axis(kH), 0.3f);
}

TEST(UiOnScreen, LookPadWritesEachFramesDragOnTheSharedScale) {
  for (int height : {1080, 720}) {
    UiWorld u(height * 16 / 9, height);
    u.load("UiBasic");
    auto* probe = u->createObject("Probe")->addComponent<InputProbe>();
    u.frame();
    const float k = static_cast<float>(height) / 1080.0f;  // the same drag on a smaller screen
    const Vec2 at = Vec2(1500, 600) * k;
    EXPECT_EQ(u.ui->hitTest(at), u.obj("Canvas/Look"));
    u.down(0, at);
    EXPECT_EQ(u.input.axis(kMX), 0.0f);
    u.move(0, at + Vec2(40, -20) * k);
    EXPECT_NEAR(u.input.axis(kMX), 40.0f * look::kPerReferencePixel, 1e-3) << height;
    EXPECT_NEAR(u.input.axis(kMY), -20.0f * look::kPerReferencePixel, 1e-3) << height;
    // The game's per-frame call read that drag in the frame it was made.
    EXPECT_NEAR(probe->mouseX, 40.0f * look::kPerReferencePixel, 1e-3);
    u.frame();
    EXPECT_EQ(u.input.axis(kMX), 0.0f) << "held still: no drag";
    EXPECT_EQ(probe->mouseX, 0.0f);
    u.input.setAxis(kMX, 2.0f);  // the mouse
    u.frame();
    EXPECT_EQ(u.input.axis(kMX), 2.0f) << "a still finger does not hide the mouse";
    u.move(0, at + Vec2(60, -20) * k);
    EXPECT_NEAR(u.input.axis(kMX), 20.0f * look::kPerReferencePixel, 1e-3);
    u.up(0, at);
    EXPECT_EQ(u.input.axis(kMX), 2.0f);
  }
  // A drag at another frame rate turns the view as far.
  EXPECT_NEAR(look::fromDrag(20.0f, 1080.0f, 1.0f / 30.0f) * (1.0f / 30.0f),
              look::fromDrag(20.0f, 1080.0f, 1.0f / 60.0f) * (1.0f / 60.0f) * 1.0f, 1e-6);
}

TEST(UiOnScreen, JoystickAndLookPadTakeAFingerEach) {
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  const Vec2 stick = u.centre("Canvas/Stick"), look(1500, 600);
  u.down(7, stick);
  u.down(8, look);
  u.input.beginFrame();
  u.touch(7, stick + Vec2(150, 0), TouchPhase::Moved);
  u.touch(8, look + Vec2(0, 10), TouchPhase::Moved);
  u->step(1.0 / 60.0);
  EXPECT_EQ(u.input.axis(kH), 1.0f);
  EXPECT_NEAR(u.input.axis(kMY), 10.0f * look::kPerReferencePixel, 1e-3);
  EXPECT_EQ(u.input.axis(kMX), 0.0f);
}

TEST(UiOnScreen, TouchButtonReportsItsKeyToTheGame) {
  UiWorld u;
  u.load("UiBasic");
  auto* probe = u->createObject("Probe")->addComponent<InputProbe>();
  u.frame();
  const Vec2 jump = u.centre("Canvas/Jump");
  probe->seen.clear();
  u.down(0, jump);  // the game sees it in the frame the finger lands
  u.frame(2);
  u.up(0, jump);
  u.frame(2);
  EXPECT_EQ(probe->seen, "dhhu..");
  // A tap shorter than a frame is still one press, down and up at once.
  probe->seen.clear();
  u.input.beginFrame();
  u.touch(0, jump, TouchPhase::Ended);
  u->step(1.0 / 60.0);
  EXPECT_TRUE(u.input.keyUp(kSpace));
  u.frame(3);
  EXPECT_EQ(probe->seen, "d...");
  // Not interactable: no key. Hidden while held: the key goes up.
  probe->seen.clear();
  auto* b = u.get<TouchButton>("Canvas/Jump");
  b->setInteractable(false);
  u.tap(jump);
  u.frame();
  b->setInteractable(true);
  u.down(0, jump);
  u.frame();
  u.obj("Canvas/Jump")->setActive(false);
  u.frame(2);
  EXPECT_EQ(probe->seen, "...dhu.") << "hidden between frames: up in the next one";
  EXPECT_FALSE(u.input.keyHeld(kSpace));
}

TEST(UiOnScreen, LongPressNeedsAStillFingerForTheHoldTime) {
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  auto* zone = u.get<LongPressZone>("Canvas/Zone");
  const Vec2 z = u.centre("Canvas/Zone");
  u.down(0, z);
  u.frame(29);  // 29 frames after landing: not yet half a second
  EXPECT_FALSE(zone->isLongPressed(0));
  u.frame();
  EXPECT_TRUE(zone->isLongPressed(0));
  EXPECT_FALSE(zone->isLongPressed(1)) << "no second finger";
  u.down(1, z + Vec2(100, 0));
  u.frame(40);
  EXPECT_TRUE(zone->isLongPressed(1));
  u.move(1, z + Vec2(100 + 60, 0));  // strayed too far
  EXPECT_FALSE(zone->isLongPressed(1));
  EXPECT_TRUE(zone->isLongPressed(0));
  u.up(0, z);
  EXPECT_FALSE(zone->isLongPressed(1)) << "the strayed finger is the first now";
  EXPECT_FALSE(zone->isLongPressed(0));
  // The time is real time: a paused game still knows a long press.
  u.up(1, z);
  u->setTimeScale(0.0f);
  u.down(2, z);
  u.frame(31);
  EXPECT_TRUE(zone->isLongPressed(0));
}

TEST(UiOnScreen, FrameRateLabelShowsTheAverageRateWhenAskedWithF3) {
  UiWorld u;
  u.load("UiBasic");
  auto* label = u.get<Text>("Canvas/Fps");
  u.frame(40);
  EXPECT_FALSE(label->enabled()) << "off at first";
  EXPECT_EQ(label->text(), "");
  u.input.beginFrame();
  u.input.pressKey(Name("F3"));
  u->step(1.0 / 60.0);
  EXPECT_TRUE(label->enabled());
  u.frame(28);  // with the frame F3 came in, 29 of the 30 frames of half a second
  EXPECT_EQ(label->text(), "");
  u.frame();
  EXPECT_EQ(label->text(), "60.00");
  // Frames of 1/50 s average out at 50.
  for (int i = 0; i < 25; ++i) {
    u.input.beginFrame();
    u->step(1.0 / 50.0);
  }
  EXPECT_EQ(label->text(), "50.00");
  u.input.beginFrame();
  u.input.pressKey(Name("F3"));
  u->step(1.0 / 60.0);
  EXPECT_FALSE(label->enabled());
}

}  // namespace

// The touch widgets: a zone that tracks the first finger (the mouse off a
// touch screen) and a hold, the knob that follows the finger, the tilt and
// sway of the hand with the look drag, swipes and long presses in the log.
#include <gtest/gtest.h>

#include <memory>

#include "platform/services/AppServices.h"
#include "platform/ui/LongPressZone.h"
#include "touch/CommonOnScreenControl.h"
#include "touch/ImgFollow.h"
#include "touch/PointerLocation.h"
#include "touch/SwayTut.h"
#include "touch/SwipeScript.h"
#include "touch/TouchZone.h"
#include "touch/WDragRotation.h"
#include "ui/UiTestKit.h"

using namespace zirna;
using zirna::test::UiWorld;

namespace {

const Name kMX("Mouse X"), kMY("Mouse Y");

void registerTouch(ClassRegistry& r) {
  TouchZone::registerClass(r);
  ImgFollow::registerClass(r);
  WDragRotation::registerClass(r);
  SwayTut::registerClass(r);
  SwipeScript::registerClass(r);
  PointerLocation::registerClass(r);
  CommonOnScreenControl::registerClass(r);
}

// The fixture scene, played with fingers (as on a phone or with --touch) or with the mouse.
struct Touchy {
  explicit Touchy(bool fingers) : u(1920, 1080, ZIRNA_TEST_DIR "/fixtures", registerTouch) {
    TouchZone::inZone = TouchZone::hold = false;  // shared by the whole process
    AppOptions o;
    o.headless = true;
    o.touch = fingers;
    app = std::make_unique<AppServices>(*u.w, o);
    u->provide<AppServices>(app.get());
    u.load("TouchWidgets");
    u.frame();
  }
  Vec2 knob() {
    const Vec3 p = u.obj("Canvas/Pad/Knob")->transform().position();
    return Vec2(p.x, p.y);
  }
  bool flags(bool in, bool hold) { return TouchZone::inZone == in && TouchZone::hold == hold; }
  UiWorld u;
  std::unique_ptr<AppServices> app;
};

// The pad covers (100, 100) to (500, 500) on a 1920 x 1080 screen; the knob rests at its centre.
const Vec2 kRest(300, 300);

TEST(TouchZone, PlayedWithFingersOnlyWhenAsked) {
  for (bool fingers : {false, true}) {
    Touchy t(fingers);
    EXPECT_EQ(t.u.get<TouchZone>("Canvas/Pad")->android, fingers);
    EXPECT_EQ(t.u.get<ImgFollow>("Canvas/Pad/Knob")->android, fingers);
    EXPECT_EQ(t.u.get<TouchZone>("Canvas/Pad")->rect.get(), t.u.get<UiRect>("Canvas/Pad"));
  }
}

TEST(TouchZone, LiftingInsideTheZoneClearsBothFlagsAndTheKnobGoesHome) {
  Touchy t(true);
  EXPECT_EQ(t.knob(), kRest);
  t.u.down(0, Vec2(200, 250));
  EXPECT_TRUE(t.flags(true, true)) << "the press holds, the finger is in";
  EXPECT_EQ(t.knob(), Vec2(200, 250)) << "screen pixels are the knob's position";
  t.u.move(0, Vec2(450, 420));
  EXPECT_EQ(t.knob(), Vec2(450, 420));
  t.u.frame();
  EXPECT_EQ(t.u.centre("Canvas/Pad/Knob"), Vec2(450, 420)) << "laid out where it was put";
  t.u.up(0, Vec2(450, 420));
  EXPECT_TRUE(t.flags(false, false));
  t.u.frame();
  EXPECT_EQ(t.knob(), kRest);
  EXPECT_EQ(t.u.centre("Canvas/Pad/Knob"), kRest);
}

TEST(TouchZone, DraggingOutWhileHoldingStopsTheKnobUntilTheHoldEnds) {
  Touchy t(true);
  t.u.down(3, Vec2(300, 300));
  t.u.move(3, Vec2(480, 310));
  t.u.move(3, Vec2(700, 320));  // out of the pad
  EXPECT_TRUE(t.flags(false, true));
  EXPECT_EQ(t.knob(), Vec2(480, 310)) << "stops where it was";
  t.u.move(3, Vec2(900, 600));
  t.u.frame(3);
  EXPECT_EQ(t.knob(), Vec2(480, 310));
  // The movement component lets go of the hold (its input back to zero): the knob goes home.
  TouchZone::hold = false;
  t.u.frame();
  EXPECT_EQ(t.knob(), kRest);
  t.u.up(3, Vec2(900, 600));
  EXPECT_TRUE(t.flags(false, false));
}

TEST(TouchZone, OnlyTheFirstFingerCountsAndTheLastZoneDecides) {
  Touchy t(true);
  t.u.down(0, Vec2(1500, 500));  // first on the look pad
  t.u.down(1, Vec2(300, 300));   // then on the movement pad
  EXPECT_TRUE(t.flags(false, true)) << "the second finger is not looked at";
  EXPECT_EQ(t.knob(), kRest) << "held, but not in the zone: stays";
  t.u.up(0, Vec2(1500, 500));
  t.u.frame();  // the second finger is the first now
  EXPECT_TRUE(TouchZone::inZone);
  // A second zone that runs later in the frame, the finger outside it, has the last word.
  t.u.obj("Canvas/Other")->setActive(true);
  t.u.frame();
  EXPECT_FALSE(TouchZone::inZone);
}

TEST(TouchZone, TheMouseCountsOnlyWithTheLeftButtonHeld) {
  Touchy t(false);
  Input& in = t.u.input;
  auto mouse = [&](Vec2 p, bool button) {
    in.setPointerPosition(p);
    in.setPointerButton(0, button);
    t.u.frame();
  };
  mouse(Vec2(300, 300), false);
  EXPECT_FALSE(TouchZone::inZone) << "moving without a button changes nothing";
  TouchZone::inZone = true;
  mouse(Vec2(1000, 900), false);
  EXPECT_TRUE(TouchZone::inZone);
  mouse(Vec2(1000, 900), true);
  EXPECT_FALSE(TouchZone::inZone);
  mouse(Vec2(250, 260), true);
  EXPECT_TRUE(TouchZone::inZone);
  // Fingers are not looked at off a touch screen.
  t.u.down(0, Vec2(1500, 900));
  EXPECT_TRUE(TouchZone::inZone);
  // The knob follows the mouse while held in the zone.
  TouchZone::hold = true;
  mouse(Vec2(260, 270), true);
  EXPECT_EQ(t.knob(), Vec2(260, 270));
  mouse(Vec2(260, 270), false);
  EXPECT_EQ(t.knob(), Vec2(260, 270)) << "the button up ends nothing by itself";
}

TEST(WDragRotation, TiltsAgainstTheDragUpToItsLimit) {
  Touchy t(true);
  auto* w = t.u.get<WDragRotation>("Hand");
  EXPECT_FLOAT_EQ(w->amount, 0.02f);
  EXPECT_FLOAT_EQ(w->maxamount, 0.025f);
  EXPECT_FLOAT_EQ(w->smooth, 3.0f);
  t.u.frame(30);  // past the first third of a second the tilt is taken at once
  struct Case {
    float mx, my;
    Vec3 tilt;  // degrees
  };
  const Case cases[] = {
      {0.0f, 1.0f, {0.02f, 0, 0}},    {0.0f, 1.25f, {0.025f, 0, 0}}, {0.0f, 2.0f, {0.025f, 0, 0}},
      {0.0f, -9.0f, {-0.025f, 0, 0}}, {1.25f, 0.0f, {0, -0.025f, 0}}, {-0.5f, 0.5f, {0.01f, 0.01f, 0}},
      {0.0f, 0.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    t.u.input.setAxis(kMX, c.mx);
    t.u.input.setAxis(kMY, c.my);
    t.u.frame();
    const Quat want = math::fromEuler(c.tilt);
    const Quat got = t.u.obj("Hand")->transform().localRotation();
    EXPECT_NEAR(std::fabs(glm::dot(want, got)), 1.0f, 1e-9f) << c.mx << ", " << c.my;
    EXPECT_NEAR(glm::angle(glm::inverse(want) * got), 0.0f, 1e-5f) << c.mx << ", " << c.my;
  }
}

TEST(WDragRotation, EarlyInPlayItTurnsPartWay) {
  Touchy t(true);  // one frame in
  t.u.input.setAxis(kMY, 100.0f);
  t.u.frame();  // 2/60 s of play: a tenth of the way
  const float pitch = glm::degrees(glm::angle(t.u.obj("Hand")->transform().localRotation()));
  EXPECT_NEAR(pitch, 0.025f * 0.1f, 2e-4f);
}

TEST(SwayTut, SwaysTowardThisFramesDragAndBackAtRest) {
  Touchy t(true);
  auto* s = t.u.get<SwayTut>("Sway");
  Transform& tr = t.u.obj("Sway")->transform();
  t.u.input.setAxis(kMX, 10.0f);
  t.u.frame();
  EXPECT_EQ(s->mousex, 10.0f);
  // A tenth of the way (6 a second, a frame of 1/60 s) to 10 degrees of yaw.
  EXPECT_NEAR(glm::degrees(glm::angle(tr.localRotation())), 1.0f, 1e-3f);
  EXPECT_GT(math::toEuler(tr.localRotation()).y, 0.0f);
  t.u.input.setAxis(kMX, 0.0f);
  t.u.input.setAxis(kMY, 10.0f);
  t.u.frame();
  EXPECT_LT(math::wrap360(math::toEuler(tr.localRotation()).x + 180.0f) - 180.0f, 0.0f) << "an upward drag pitches up";
  t.u.input.setAxis(kMY, 0.0f);
  t.u.frame(120);
  EXPECT_NEAR(glm::angle(tr.localRotation()), 0.0f, 1e-3f) << "back at rest";
  // Paused, nothing sways.
  t.u->setTimeScale(0.0f);
  t.u.input.setAxis(kMX, 10.0f);
  t.u.frame(5);
  EXPECT_NEAR(glm::angle(tr.localRotation()), 0.0f, 1e-3f);
}

TEST(SwipeScript, FromWhereOneTouchEndsToWhereTheNextBegins) {
  struct Case {
    const char* name;
    Vec2 to;
    int quarters;  // of a second between the end and the next touch
    const char* says;
  };
  const Vec2 from(800, 500);
  const Case cases[] = {
      {"51 px right", from + Vec2(51, 0), 2, "Right"},
      {"51 px left", from - Vec2(51, 0), 1, "Left"},
      {"50 px exactly", from + Vec2(50, 0), 1, ""},
      {"vertical", from + Vec2(10, 300), 1, ""},
      {"as tall as wide", from + Vec2(-60, 60), 1, ""},
      {"just in time", from + Vec2(400, 30), 13, "Right"},
      {"3.5 s later", from + Vec2(400, 30), 14, ""},
  };
  for (const Case& c : cases) {
    Touchy t(true);  // 1/60 s in
    t.u.input.beginFrame();
    t.u->step(0.25 - 3.0 / 60.0);
    t.u.down(0, from - Vec2(0, 100));
    t.u.up(0, from);  // ends at 0.25 s of play
    t.u.w.logs.clear();
    for (int i = 0; i < c.quarters; ++i) {
      t.u.input.beginFrame();
      if (i + 1 == c.quarters) t.u.touch(0, c.to, TouchPhase::Began);
      t.u->step(0.25);
    }
    std::string said;
    for (const std::string& l : t.u.w.logs)
      if (l == "Right" || l == "Left") said += l;
    EXPECT_EQ(said, c.says) << c.name;
  }
  // A cancelled touch forgets the last end; a detection does not.
  Touchy t(true);
  t.u.down(0, from);
  t.u.up(0, from);
  t.u.down(1, from + Vec2(0, 200));
  t.u.input.beginFrame();
  t.u.touch(1, from + Vec2(0, 200), TouchPhase::Canceled);
  t.u->step(1.0 / 60.0);
  t.u.w.logs.clear();
  t.u.down(0, from + Vec2(100, 0));
  EXPECT_TRUE(t.u.w.logs.empty());
  t.u.up(0, from + Vec2(100, 0));
  t.u.down(0, from + Vec2(-100, 0));
  t.u.down(1, from + Vec2(-100, 0));  // the same end again, still recorded
  ASSERT_EQ(t.u.w.logs.size(), 2u);
  EXPECT_EQ(t.u.w.logs[0], "Left");
  EXPECT_EQ(t.u.w.logs[1], "Left");
  EXPECT_TRUE(t.u.get<SwipeScript>("Gestures")->isSwipe);
}

TEST(PointerLocation, SaysSoEveryFrameTheZoneIsLongPressed) {
  Touchy t(true);
  auto count = [&] {
    int n = 0;
    for (const std::string& l : t.u.w.logs) n += l == "zone pressed long";
    return n;
  };
  EXPECT_EQ(t.u.get<PointerLocation>("Gestures")->zone.get(), t.u.get<LongPressZone>("Canvas/Look"));
  t.u.down(0, Vec2(1500, 500));
  t.u.frame(29);
  EXPECT_EQ(count(), 0);
  t.u.frame();
  EXPECT_EQ(count(), 1);
  t.u.frame(5);
  EXPECT_EQ(count(), 6);
  t.u.up(0, Vec2(1500, 500));
  t.u.frame(5);
  EXPECT_EQ(count(), 6);
  EXPECT_TRUE(t.u.w.errors.empty());
}

}  // namespace

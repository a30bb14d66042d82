// The input contract the game reads: keys by name, axes from several
// sources, keys the on-screen controls post for the next frame, typed text,
// touches, and the shared look scale.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/Input.h"
#include "platform/input/LookScale.h"

using namespace zirna;

namespace {

const Name kKey("G");

// What the game sees of kKey in a frame: d down, u up, b both, h held, . nothing.
char state(const Input& in) {
  if (in.keyDown(kKey) && in.keyUp(kKey)) return 'b';
  if (in.keyDown(kKey)) return 'd';
  if (in.keyUp(kKey)) return 'u';
  return in.keyHeld(kKey) ? 'h' : '.';
}

TEST(Input, KeysFromEachSourceAcrossFrames) {
  // Each step is one frame: what happens after the frame began (a source
  // writing), then what the game reads. Letters: D key down event, U key up
  // event, P pressKey (the script's "key"), d postKeyDown, u postKeyUp
  // (an on-screen button, seen the next frame).
  struct Case {
    const char* what;
    std::vector<std::string> frames;
    const char* seen;
  };
  const Case cases[] = {
      {"held and let go", {"D", "", "", "U", ""}, "dhhu."},
      {"down and up between two frames", {"DU", "", ""}, "b.."},
      {"the script's press", {"P", "", ""}, "du."},
      {"an on-screen button", {"d", "", "u", "", ""}, ".dhu.."},
      {"a tap shorter than a frame", {"du", "", "", ""}, ".du."},
      {"let go and pressed again before the frame", {"d", "", "ud", "", ""}, ".dhhh"},
  };
  for (const Case& c : cases) {
    Input in;
    std::string seen;
    for (const std::string& f : c.frames) {
      in.beginFrame();
      for (char a : f) {
        if (a == 'D') in.keyDownEvent(kKey);
        if (a == 'U') in.keyUpEvent(kKey);
        if (a == 'P') in.pressKey(kKey);
        if (a == 'd') in.postKeyDown(kKey);
        if (a == 'u') in.postKeyUp(kKey);
      }
      seen += state(in);
    }
    // One frame more shows what was posted in the last one.
    in.beginFrame();
    seen += state(in);
    EXPECT_EQ(seen.substr(0, std::string(c.seen).size()), c.seen) << c.what;
  }
}

TEST(Input, AnOnScreenControlStandsInForTheOtherSourcesWhileItHoldsAValue) {
  Input in;
  const Name h("Horizontal");
  EXPECT_EQ(in.axis(h), 0.0f);
  in.setAxis(h, 0.5f);  // keyboard
  EXPECT_EQ(in.axis(h), 0.5f);
  in.setControlAxis(h, -1.0f);  // the joystick
  EXPECT_EQ(in.axis(h), -1.0f);
  in.setAxis(h, 0.25f);
  EXPECT_EQ(in.axis(h), -1.0f);
  in.beginFrame();  // held values last across frames
  EXPECT_EQ(in.axis(h), -1.0f);
  in.setControlAxis(h, 0.0f);
  EXPECT_EQ(in.axis(h), 0.25f);
  EXPECT_EQ(in.controlAxis(h), 0.0f);
}

TEST(Input, TypedTextLastsOneFrame) {
  Input in;
  in.beginFrame();
  in.addTypedText("При");
  in.addTypedText("вет");
  EXPECT_EQ(in.typedText(), "Привет");
  in.beginFrame();
  EXPECT_EQ(in.typedText(), "");
}

TEST(Input, TouchesSettleAndEndedOnesGo) {
  Input in;
  in.setTouch({1, {10, 10}, {0, 0}, TouchPhase::Began});
  in.setTouch({2, {50, 10}, {0, 0}, TouchPhase::Began});
  in.beginFrame();
  ASSERT_EQ(in.touches().size(), 2u);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
  in.setTouch({1, {12, 10}, {2, 0}, TouchPhase::Ended});
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
  in.beginFrame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].id, 2);
}

TEST(Input, LookScaleIsTheSameFromEverySource) {
  // The game turns by value x frame time x look speed: the same drag turns as
  // far whatever the frame rate and the screen.
  const float turnAt60 = look::fromDrag(30.0f, 1080.0f, 1.0f / 60.0f) * (1.0f / 60.0f);
  EXPECT_NEAR(look::fromDrag(30.0f, 1080.0f, 1.0f / 144.0f) * (1.0f / 144.0f), turnAt60, 1e-7);
  EXPECT_NEAR(look::fromDrag(20.0f, 720.0f, 1.0f / 60.0f) * (1.0f / 60.0f), turnAt60, 1e-7);
  // A whole reference screen width turns half round at the default look speed of 15.
  EXPECT_NEAR(look::fromDrag(1920.0f, 1080.0f, 1.0f / 60.0f) * (1.0f / 60.0f) * 15.0f, 180.0f, 1e-3);
  // A full stick turns half round a second.
  EXPECT_NEAR(look::fromStick(1.0f) * 15.0f, 180.0f, 1e-4);
  EXPECT_EQ(look::fromDrag(10.0f, 1080.0f, 0.0f), 10.0f * look::kPerReferencePixel) << "no frame time: one reference frame";
}

}  // namespace

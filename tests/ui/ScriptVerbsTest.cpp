// The script uses the controls as a finger would: click, pointer_down,
// pointer_up, and the value verbs slider, toggle, type, dropdown.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/runner/Script.h"
#include "platform/runner/ScriptRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LongPressZone.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

using namespace zirna;
using zirna::test::UiWorld;

namespace {

// Runs frames as the game does: input settles, the clock moves, the script's due commands, the frame.
struct Scripted {
  // Held by reference, and the runner is also built on this world's input, so the UiWorld must
  // outlive the Scripted.
  UiWorld& u;
  ScriptRunner runner;
  double now = 0.0;
  // The script is parsed while the runner is being initialised. A parse error fails the test
  // through EXPECT but doesn't stop it, so the runner then gets whatever was parsed.
  Scripted(UiWorld& world, const std::string& text) : u(world), runner(*world.w, world.input, nullptr, parse(text)) {}
  static Script parse(const std::string& text) {
    Script s;
    std::string err;
    EXPECT_TRUE(s.parse(text, "test.jsonl", err)) << err;
    return s;
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // Input has to settle before the due commands run, so that a key they press counts as
      // pressed in this same frame. The clock advances last, which makes the first frame run at
      // time 0.
      u.input.beginFrame();
      u->beginFrame(1.0 / 60.0);
      runner.runDue(now);
      u->runFrame();
      now += 1.0 / 60.0;
    }
  }
};

TEST(UiScript, ValueVerbsSetControlsAndCallTheirBindings) {
  UiWorld u;
  u.load("UiBasic");
  Scripted s(u, R"({"do": "click", "path": "Canvas/Play"}
{"do": "toggle", "path": "Canvas/Modes/Night", "value": true}
{"do": "toggle", "path": "Canvas/Modes/Night", "value": false}
{"do": "slider", "path": "Canvas/Speed", "value": 22}
{"do": "slider", "path": "Canvas/Speed", "value": 22}
{"do": "dropdown", "path": "Canvas/Map", "value": 1}
{"do": "type", "path": "Canvas/Message", "value": "hello"}
)");
  s.frame();
  // Turning Night on first turns Day off, hence "Day false" before "Night true". Turning Night off
  // again and setting the slider to 22 a second time add no calls. Typing reports the text, then
  // the end of editing with the same text.
  EXPECT_EQ(u.rec().joined(), "click Day false Night true float:22 int:1 text:hello end text:hello");
  EXPECT_TRUE(u.get<Toggle>("Canvas/Modes/Night")->isOn()) << "in its group the toggle that is on stays on";
  EXPECT_EQ(u.get<Slider>("Canvas/Speed")->value(), 22.0f);
  EXPECT_EQ(u.get<Dropdown>("Canvas/Map")->value(), 1);
  EXPECT_EQ(u.get<InputField>("Canvas/Message")->text(), "hello");
  EXPECT_FALSE(u.get<InputField>("Canvas/Message")->isFocused());
  // The streamed message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(u.w.errors.empty()) << u.w.errors.front();
}

TEST(UiScript, ControlsThatCannotBeUsedSayWhy) {
  UiWorld u;
  u.load("UiBasic");
  u.get<Button>("Canvas/Play")->setInteractable(false);
  u.obj("Canvas/Speed")->setActive(false);
  Scripted s(u, R"({"do": "click", "path": "Canvas/Play"}
{"do": "slider", "path": "Canvas/Speed", "value": 9}
{"do": "slider", "path": "Canvas/Play", "value": 9}
{"do": "dropdown", "path": "Canvas/Map", "value": 5}
{"do": "click", "path": "Recorder"}
)");
  s.frame();
  EXPECT_TRUE(u.rec().calls.empty()) << u.rec().joined();
  // A control that is disabled or hidden gives a log line, while a command that doesn't fit its
  // target gives an error. ASSERT stops the test before the indexing below could run past the end.
  ASSERT_EQ(u.w.logs.size(), 2u);
  EXPECT_EQ(u.w.logs[0], "ui: \"Canvas/Play\" is not interactable; the click does nothing");
  EXPECT_EQ(u.w.logs[1], "ui: \"Canvas/Speed\" is not shown; the slider does nothing");
  ASSERT_EQ(u.w.errors.size(), 3u);
  EXPECT_NE(u.w.errors[0].find("\"Canvas/Play\" has no control that takes \"slider\""), std::string::npos) << u.w.errors[0];
  EXPECT_NE(u.w.errors[1].find("option 5 is out of range (the dropdown has 3)"), std::string::npos) << u.w.errors[1];
  EXPECT_NE(u.w.errors[2].find("\"Recorder\" has no control that takes \"click\""), std::string::npos) << u.w.errors[2];
}

TEST(UiScript, PointerDownHoldsUntilPointerUp) {
  UiWorld u;
  u.load("UiBasic");
  Scripted s(u, R"({"do": "pointer_down", "path": "Canvas/Zone"}
{"do": "pointer_down", "path": "Canvas/Jump"}
{"do": "wait", "seconds": 1}
{"do": "pointer_up", "path": "Canvas/Zone"}
{"do": "pointer_up", "path": "Canvas/Jump"}
{"do": "click", "path": "Canvas/Jump"}
)");
  auto* zone = u.get<LongPressZone>("Canvas/Zone");
  s.frame();
  // The number is the id of the script's pointer, reported by the same binding that gives "int:3"
  // for finger 3.
  EXPECT_EQ(u.rec().joined(), "enter down int:1048576");
  EXPECT_TRUE(u.input.keyDown(Name("Space"))) << "from the script the key goes down at once";
  EXPECT_FALSE(zone->isLongPressed());
  // These bring the total to 41 frames, about 0.67 s after the press and past the half-second
  // hold.
  s.frame(40);
  EXPECT_TRUE(zone->isLongPressed());
  EXPECT_TRUE(u.input.keyHeld(Name("Space")));
  s.frame(20);  // frame 61 starts at 1 s
  EXPECT_EQ(u.rec().joined(), "enter down int:1048576 up click exit");
  EXPECT_FALSE(zone->isLongPressed());
  // pointer_up and click in the same frame: up, then down again for this frame.
  EXPECT_TRUE(u.input.keyDown(Name("Space")));
  EXPECT_TRUE(u.input.keyUp(Name("Space")));
  // The click leaves nothing held: one frame later the key is up without another pointer_up.
  s.frame();
  EXPECT_FALSE(u.input.keyHeld(Name("Space")));
  EXPECT_TRUE(u.w.errors.empty());
}

}  // namespace

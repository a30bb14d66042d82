// The player's arrangement of the on-screen controls: moved, resized, made
// fainter and mirrored from the arranging panel, stored per screen shape,
// back after a restart, reset, and a stored one that no longer fits given
// up for the default with one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGraphic.h"
#include "touch/CommonOnScreenControl.h"
#include "touch/ControlDrag.h"
#include "touch/ControlLayout.h"
#include "touch/ImgFollow.h"
#include "touch/TouchZone.h"
#include "ui/UiTestKit.h"

using namespace zirna;
using zirna::test::UiWorld;

namespace {

// Each test starts the arranging scene on a settings folder, arranges or plants a layout, and
// starts again on the same folder to see what came back. A Start holds both the settings store and
// the UI world, so building a second one stands for a restart of the game. Results are read as
// screen rectangles, alphas and log lines, and compared with those of the untouched scene. Stored
// layouts are keyed by the screen's width divided by its height.
void registerTouch(ClassRegistry& r) {
  TouchZone::registerClass(r);
  ImgFollow::registerClass(r);
  CommonOnScreenControl::registerClass(r);
  ControlLayout::registerClass(r);
  ControlDrag::registerClass(r);
}

// One start of the game on a screen, with the settings store in `dir`.
struct Start {
  Start(const std::filesystem::path& dir, int w = 1920, int h = 1080)
      : prefs(dir), u(w, h, ZIRNA_TEST_DIR "/fixtures", registerTouch) {
    // These flags are static and outlive a world, so a finger left down in an earlier start would
    // still count here.
    TouchZone::inZone = TouchZone::hold = false;
    // Provided before the scene loads, so that the layout can read its stored arrangement as the
    // scene comes up.
    u->provide<PrefsStore>(&prefs);
    u.load("ArrangeControls");
    u.frame();
  }
  ControlLayout& layout() { return *u.get<ControlLayout>("Canvas"); }
  ScreenRect rect(const std::string& p) { return u.rect("Canvas/" + p); }
  float alpha(const std::string& p) { return u.get<UiGraphic>("Canvas/" + p)->color.w; }
  // Counts the log lines that contain part, a line once however often it occurs there. Error lines
  // are kept in another list and are not searched.
  int said(const std::string& part) {
    int n = 0;
    for (const std::string& l : u.w.logs) n += l.find(part) != std::string::npos;
    return n;
  }
  // Declared before u, so it is built first and destroyed last: the world holds a plain pointer to
  // it.
  PrefsStore prefs;
  UiWorld u;
};

// Empties the folder and returns its path. Without the removal, a layout stored by an earlier run
// or an earlier case would be loaded as the player's own.
std::filesystem::path freshDir(const std::string& name) {
  auto d = std::filesystem::path(::testing::TempDir()) / ("arrange-" + name);
  std::filesystem::remove_all(d);
  return d;
}

// Compares two opposite corners, so a change of place or of size both count; the slack is a
// hundredth of a pixel.
bool near(const ScreenRect& a, const ScreenRect& b) {
  return glm::length(a.min - b.min) < 1e-2f && glm::length(a.max - b.max) < 1e-2f;
}

TEST(ControlLayout, EditedStoredAndBackAfterARestart) {
  const auto dir = freshDir("edit");
  ScreenRect jump0, jump1, knobRest;
  {
    // The block ends this start, store included, before the next one opens the same folder.
    Start s(dir);
    jump0 = s.rect("Controls/Jump");
    EXPECT_FALSE(s.u.obj("Canvas/Arrange")->activeSelf()) << "the panel waits for the pause screen";
    s.u.obj("Canvas/PauseScreen")->setActive(true);
    s.layout().Arrange();
    EXPECT_FALSE(s.u.obj("Canvas/PauseScreen")->activeSelf());
    EXPECT_TRUE(s.u.obj("Canvas/Use")->activeSelf()) << "every control shows while arranging";
    s.u.frame();
    // A finger on the jump button drags it; the button itself is not pressed.
    const Vec2 at = jump0.center();
    s.u.down(0, at);
    EXPECT_EQ(s.layout().picked.get(), s.u.obj("Canvas/Controls/Jump"));
    EXPECT_EQ(s.u.get<Text>("Canvas/Arrange/Picked")->text(), "Jump");
    EXPECT_FALSE(s.u.input.keyHeld(Name("Space")));
    s.u.move(0, at + Vec2(-300, 200));
    s.u.up(0, at + Vec2(-300, 200));
    // Each press adds a tenth of the original size: two make 200 pixels into 240, not the 242 that
    // multiplying by 1.1 twice would give.
    s.layout().Bigger();
    s.layout().Bigger();
    // One step multiplies each control's own alpha by 0.8, so the button goes from 1 to 0.8 and
    // the pad from 0.5 to 0.4.
    s.layout().Fainter();
    s.u.frame();
    jump1 = s.rect("Controls/Jump");
    EXPECT_NEAR(jump1.size().x, jump0.size().x * 1.2f, 1e-2f);
    EXPECT_NEAR(jump1.max.x, jump0.max.x - 300.0f, 1e-2f) << "bigger around its bottom-right corner";
    EXPECT_NEAR(jump1.min.y, jump0.min.y + 200.0f, 1e-2f);
    EXPECT_NEAR(s.alpha("Controls/Jump"), 0.8f, 1e-5f);
    EXPECT_NEAR(s.alpha("Controls/Pad"), 0.4f, 1e-5f) << "fainter is every control, from its own alpha";
    s.layout().Done();
    EXPECT_TRUE(s.u.obj("Canvas/PauseScreen")->activeSelf()) << "back to the pause screen";
    EXPECT_FALSE(s.u.obj("Canvas/Use")->activeSelf()) << "hidden again as it was";
    // 1920 / 1080 is 1.777..., written with two decimals in the key.
    EXPECT_TRUE(s.prefs.hasKey("controlsLayout:1.78"));
    // Read after Done, because the knob's resting place must come back along with the pad.
    knobRest = s.rect("Controls/Pad/Knob");
  }
  Start again(dir);
  EXPECT_TRUE(near(again.rect("Controls/Jump"), jump1));
  EXPECT_NEAR(again.alpha("Controls/Jump"), 0.8f, 1e-5f);
  EXPECT_TRUE(near(again.rect("Controls/Pad/Knob"), knobRest));
  EXPECT_EQ(again.said("controls:"), 0);
  // Another screen shape keeps its own arrangement: the default, until arranged there.
  Start wide(dir, 2400, 1080);
  // 2400 / 1080 gives 2.22, another key, so the 0.8 stored for 1.78 is not applied here.
  EXPECT_NEAR(wide.alpha("Controls/Jump"), 1.0f, 1e-5f);
}

TEST(ControlLayout, MirroredForTheLeftHandAndReset) {
  const auto dir = freshDir("mirror");
  const Vec2 screen(1920, 1080);
  ScreenRect pad0, jump0, look0;
  {
    Start s(dir);
    pad0 = s.rect("Controls/Pad");
    jump0 = s.rect("Controls/Jump");
    look0 = s.rect("Controls/Look");
    s.layout().Arrange();
    s.u.frame();
    s.u.tap(s.u.centre("Canvas/Arrange/Mirror"));
    EXPECT_TRUE(s.layout().mirrored);
    s.layout().Done();
  }
  // Left and right edges trade places: a rectangle from x = 1620 to 1820 becomes 100 to 300. The
  // heights stay as they are.
  auto mirror = [&](const ScreenRect& r) { return ScreenRect{Vec2(screen.x - r.max.x, r.min.y), Vec2(screen.x - r.min.x, r.max.y)}; };
  Start s(dir);
  EXPECT_TRUE(near(s.rect("Controls/Pad"), mirror(pad0))) << "the pad on the right";
  EXPECT_TRUE(near(s.rect("Controls/Jump"), mirror(jump0)));
  EXPECT_TRUE(near(s.rect("Controls/Look"), mirror(look0))) << "the look area on the left";
  // The knob rests in the middle of the moved pad and follows a finger there.
  const Vec2 mid = mirror(pad0).center();
  EXPECT_NEAR(glm::length(s.u.centre("Canvas/Controls/Pad/Knob") - mid), 0.0f, 1e-2f);
  // Dragged in the mirrored layout, a control follows the finger.
  s.layout().Arrange();
  s.u.frame();
  s.u.down(0, s.u.centre("Canvas/Controls/Jump"));
  s.u.move(0, s.u.centre("Canvas/Controls/Jump") + Vec2(100, 50));
  // A finger going right must move the control right here too, although its offset now counts from
  // the other side.
  EXPECT_NEAR(s.rect("Controls/Jump").min.x, mirror(jump0).min.x + 100.0f, 1e-2f);
  s.u.up(0, Vec2(0, 0));
  // Reset must undo both the mirroring and the drag just made, and the next start must find
  // neither.
  s.layout().Reset();
  s.layout().Done();
  Start reset(dir);
  EXPECT_TRUE(near(reset.rect("Controls/Pad"), pad0));
  EXPECT_TRUE(near(reset.rect("Controls/Jump"), jump0));
  EXPECT_FALSE(reset.layout().mirrored);
}

TEST(ControlLayout, ADragKeepsTheControlOnTheScreen) {
  Start s(freshDir("edge"));
  s.layout().Arrange();
  s.u.frame();
  const Vec2 at = s.u.centre("Canvas/Controls/Jump");
  s.u.down(0, at);
  // Far past the right and bottom edges, y counting upwards; the control has to stop where its
  // edges meet the screen's.
  s.u.move(0, at + Vec2(900, -900));
  const ScreenRect r = s.rect("Controls/Jump");
  EXPECT_NEAR(r.max.x, 1920.0f, 1e-2f);
  EXPECT_NEAR(r.min.y, 0.0f, 1e-2f);
  // Twenty steps of a tenth would make it three times its size, so this runs into the limit of
  // two: 400 pixels from 200.
  for (int i = 0; i < 20; ++i) s.layout().Bigger();
  EXPECT_LE(s.rect("Controls/Jump").max.x, 1920.01f);
  EXPECT_NEAR(s.rect("Controls/Jump").size().x, 400.0f, 1e-2f) << "twice its size at most";
}

TEST(ControlLayout, AStoredLayoutThatNoLongerFitsGivesWayToTheDefault) {
  struct Case {
    const char* name;
    const char* text;
    const char* says;
  };
  // An entry holds x, y and a size factor. The texts below each spoil one thing in an otherwise
  // good set: a place off the screen, a missing control, an unknown one, a factor of 9.
  const std::string jumpOk = R"("Controls/Jump": [-100, 100, 1])", padOk = R"("Controls/Pad": [100, 100, 1])", useOk = R"("Use": [-100, 0, 1])";
  const std::string off = R"({"mirror": false, "opacity": 0.6, "controls": {)" + padOk + ", " + useOk + R"(, "Controls/Jump": [4000, 100, 1]}})";
  const std::string gone = R"({"mirror": false, "opacity": 0.6, "controls": {)" + padOk + ", " + jumpOk + "}}";
  const std::string extra = R"({"mirror": false, "opacity": 0.6, "controls": {)" + padOk + ", " + jumpOk + ", " + useOk + R"(, "Crouch": [0, 0, 1]}})";
  const std::string big = R"({"mirror": false, "opacity": 0.6, "controls": {)" + padOk + ", " + useOk + R"(, "Controls/Jump": [-100, 100, 9]}})";
  const Case cases[] = {
      {"off the screen", off.c_str(), "no longer fits the screen;"},
      {"a control missing", gone.c_str(), "no longer fits the screen's controls"},
      {"a control it does not know", extra.c_str(), "no longer fits the screen's controls"},
      {"too big", big.c_str(), "has a bad entry for \"Controls/Jump\""},
      {"not a layout", "[1, 2", "is not a layout"},
      {"no opacity", R"({"mirror": true, "controls": {}})", "has no opacity"},
  };
  for (const Case& c : cases) {
    const auto dir = freshDir("stale");
    ScreenRect jump0;
    {
      Start s(dir);
      jump0 = s.rect("Controls/Jump");
      // Written after this start has loaded its scene, so jump0 is still the default place and
      // only the next start reads the text.
      s.prefs.setString("controlsLayout:1.78", c.text);
    }
    Start s(dir);
    EXPECT_TRUE(near(s.rect("Controls/Jump"), jump0)) << c.name;
    EXPECT_NEAR(s.alpha("Controls/Jump"), 1.0f, 1e-5f) << c.name;
    // One line in all about the stored layout, and the check below wants the right reason given
    // once.
    EXPECT_EQ(s.said("controls: the stored layout \"controlsLayout:1.78\""), 1) << c.name;
    EXPECT_EQ(s.said(c.says), 1) << c.name << ": " << ::testing::PrintToString(s.u.w.logs);
    EXPECT_EQ(s.prefs.getString("controlsLayout:1.78"), c.text) << "kept until the player arranges again";
  }
}

}  // namespace

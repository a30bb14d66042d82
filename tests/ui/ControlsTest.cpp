// Toggles in a group, sliders that call only on a change, dropdowns and
// input fields, used with fingers and from code.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

using namespace zirna;
using zirna::test::UiWorld;

namespace {

TEST(UiControls, TogglesInAGroupExcludeEachOther) {
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  auto* day = u.get<Toggle>("Canvas/Modes/Day");
  auto* night = u.get<Toggle>("Canvas/Modes/Night");
  auto* dusk = u.get<Toggle>("Canvas/Modes/Dusk");
  EXPECT_TRUE(day->isOn());
  EXPECT_EQ(u.get<ToggleGroup>("Canvas/Modes")->toggles().size(), 3u);

  u.tap(u.centre("Canvas/Modes/Night"));
  EXPECT_EQ(u.rec().joined(), "Day false Night true") << "the other goes off first";
  EXPECT_FALSE(day->isOn());
  EXPECT_TRUE(night->isOn());

  u.tap(u.centre("Canvas/Modes/Night"));
  EXPECT_EQ(u.rec().joined(), "Day false Night true") << "the one on stays on";

  dusk->setIsOn(true);
  EXPECT_EQ(u.rec().joined(), "Day false Night true Night false Dusk true");
  dusk->setIsOn(true);
  EXPECT_EQ(u.rec().calls.size(), 8u) << "no change, no call";

  u.get<ToggleGroup>("Canvas/Modes")->allowSwitchOff = true;
  u.tap(u.centre("Canvas/Modes/Dusk"));
  EXPECT_FALSE(dusk->isOn());
  EXPECT_FALSE(u.get<ToggleGroup>("Canvas/Modes")->anyTogglesOn());

  u.rec().calls.clear();
  day->setInteractable(false);
  u.tap(u.centre("Canvas/Modes/Day"));
  EXPECT_FALSE(day->isOn());
  EXPECT_TRUE(u.rec().calls.empty());
  // Hidden, a toggle leaves the group.
  u.obj("Canvas/Modes/Dusk")->setActive(false);
  EXPECT_EQ(u.get<ToggleGroup>("Canvas/Modes")->toggles().size(), 2u);
}

TEST(UiControls, SliderCallsOnlyWhenItsValueChanges) {
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  auto* s = u.get<Slider>("Canvas/Speed");
  EXPECT_EQ(s->value(), 15.0f);
  // The fill reaches the value: (15 - 5) / 25 of 600 units.
  const ScreenRect fill = u.rect("Canvas/Speed/Fill Area/Fill");
  EXPECT_NEAR(fill.size().x, 240.0f, 1e-3);

  struct Step {
    float set;
    const char* calls;
  };
  const Step steps[] = {
      {15.0f, ""},                                   // the same value
      {15.3f, ""},                                   // whole numbers: still 15
      {22.6f, "float:23"},                           // rounded
      {100.0f, "float:23 float:30"},                 // held to the range
      {31.0f, "float:23 float:30"},                  // still 30
      {-4.0f, "float:23 float:30 float:5"},
  };
  for (const Step& st : steps) {
    s->setValue(st.set);
    EXPECT_EQ(u.rec().joined(), st.calls) << "set " << st.set;
  }
  u.frame();
  EXPECT_NEAR(u.rect("Canvas/Speed/Fill Area/Fill").size().x, 0.0f, 1e-3);

  // A finger on the slider: a quarter along is 5 + 6.25, rounded to 11.
  u.rec().calls.clear();
  const ScreenRect r = u.rect("Canvas/Speed");
  const float y = r.center().y;
  u.down(0, {r.min.x + r.size().x * 0.25f, y});
  EXPECT_EQ(u.rec().joined(), "float:11");
  u.frame(3);  // held still: no calls
  u.move(0, {r.max.x + 50.0f, y});  // past the end
  u.move(0, {r.max.x + 80.0f, y});
  u.up(0, {r.max.x + 80.0f, y});
  EXPECT_EQ(u.rec().joined(), "float:11 float:30");

  s->setValueWithoutNotify(20.0f);
  EXPECT_EQ(s->value(), 20.0f);
  EXPECT_EQ(u.rec().calls.size(), 2u);
}

TEST(UiControls, DropdownOpensAListAndPicksAnEntry) {
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  auto* d = u.get<Dropdown>("Canvas/Map");
  auto* caption = u.get<Text>("Canvas/Map/Caption");
  EXPECT_EQ(caption->text(), "Cellar");
  const size_t closedQuads = u.ui->drawList().quads.size();

  u.tap(u.centre("Canvas/Map"));
  EXPECT_TRUE(d->isOpen());
  EXPECT_GT(u.ui->drawList().quads.size(), closedQuads) << "the list is drawn";
  // Entries are rows as tall as the dropdown, below it: the third.
  const ScreenRect r = u.rect("Canvas/Map");
  u.tap({r.center().x, r.min.y - r.size().y * 2.5f});
  EXPECT_FALSE(d->isOpen());
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(caption->text(), "Garden");
  EXPECT_EQ(u.rec().joined(), "int:2");

  // Open, then a press elsewhere only closes it: the button there is not clicked.
  u.tap(u.centre("Canvas/Map"));
  EXPECT_TRUE(d->isOpen());
  u.tap(u.centre("Canvas/Play"));
  EXPECT_FALSE(d->isOpen());
  EXPECT_EQ(u.rec().joined(), "int:2");

  d->setValue(2);
  d->setValue(7);  // out of range: the last
  EXPECT_EQ(u.rec().joined(), "int:2");
  d->setValue(0);
  EXPECT_EQ(u.rec().joined(), "int:2 int:0");
}

TEST(UiControls, InputFieldTakesTypedTextWhileFocused) {
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  auto* f = u.get<InputField>("Canvas/Message");
  auto* shown = u.get<Text>("Canvas/Message/Text");
  auto* hint = u.get<Text>("Canvas/Message/Hint");
  auto typeFrame = [&](const char* typed, const char* key = nullptr) {
    u.input.beginFrame();
    if (typed) u.input.addTypedText(typed);
    if (key) u.input.keyDownEvent(Name(key));
    u->step(1.0 / 60.0);
    if (key) u.input.keyUpEvent(Name(key));
  };

  typeFrame("lost");  // not focused: the text goes nowhere
  EXPECT_EQ(f->text(), "");
  EXPECT_TRUE(hint->enabled());

  u.tap(u.centre("Canvas/Message"));
  EXPECT_TRUE(f->isFocused());
  EXPECT_TRUE(u.ui->wantsTextInput());
  EXPECT_FALSE(hint->enabled());
  typeFrame("Привет");
  typeFrame(" 안녕하세요 world");  // cut at 12 characters
  typeFrame(nullptr, Input::kKeyBackspace);
  EXPECT_EQ(u.rec().joined(), "text:Привет text:Привет 안녕하세요 text:Привет 안녕하세");
  EXPECT_EQ(shown->text(), "Привет 안녕하세");
  typeFrame(nullptr, Input::kKeyReturn);
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(u.rec().calls.back(), "text:Привет 안녕하세");
  EXPECT_EQ(u.rec().calls[u.rec().calls.size() - 2], "end");

  // A press anywhere else ends the edit too.
  u.rec().calls.clear();
  u.tap(u.centre("Canvas/Message"));
  typeFrame("!");
  u.tap(u.centre("Canvas/Play"));
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(u.rec().joined(), "text:Привет 안녕하세! end text:Привет 안녕하세! click");
}

}  // namespace

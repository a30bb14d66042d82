// The labels' own translations and the menu widgets on a fixture scene:
// four toggles shown as a group, a slider put back when shown again, an
// image that turns white and back on each press.
#include "menu/ColorTog.h"
#include "menu/MenuKit.h"
#include "menu/SliderReset.h"
#include "menu/TextTranslate.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "story/One.h"

namespace zirna::test {
namespace {

TEST(TextTranslate, EachLabelTakesTheTextOfTheDeviceLanguageWhenItHasOne) {
  struct Case {
    const char* lang;
    const char* full;        // a label with all four texts
    const char* noSpanish;   // its Spanish text empty
    const char* sceneSays;   // the scene set contin, with only a Spanish text
    const char* korean;      // only a Korean text
    // The value of contin after the label has started. A language with a field sets it to whether
    // that field holds text, so Portuguese turns the scene's true into false on the label with
    // only a Spanish text. French and English have no field and leave it as the scene set it.
    bool fullContin, noSpanishContin, sceneSaysContin;
  } cases[] = {
      {"Spanish", "Empezar", "Quit", "Noche", "Back", true, false, true},
      {"Portuguese", "Começar", "Sair", "Night", "Back", true, true, false},
      {"Russian", "Начать", "Выход", "Night", "Back", true, true, false},
      {"Korean", "시작", "종료", "Night", "뒤로", true, true, false},
      {"French", "Start", "Quit", "Night", "Back", false, false, true},
      {"English", "Start", "Quit", "Night", "Back", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    MenuRun run(std::string("labels-") + c.lang, c.lang);
    ASSERT_TRUE(run.start("MenuWidgets")) << run.error;
    run.frames(1);
    EXPECT_EQ(run.text("Canvas/Full"), c.full);
    EXPECT_EQ(run.text("Canvas/NoSpanish"), c.noSpanish);
    EXPECT_EQ(run.text("Canvas/SceneSaysYes"), c.sceneSays) << "a language without a field writes nothing";
    EXPECT_EQ(run.text("Canvas/KoreanOnly"), c.korean);
    EXPECT_EQ(run.get<TextTranslate>("Canvas/Full")->contin, c.fullContin);
    EXPECT_EQ(run.get<TextTranslate>("Canvas/NoSpanish")->contin, c.noSpanishContin);
    EXPECT_EQ(run.get<TextTranslate>("Canvas/SceneSaysYes")->contin, c.sceneSaysContin);
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
  }
}

TEST(MenuWidgets, FromTheThirdToggleOnAGroupIsDisabledShortlyAfterItIsShown) {
  MenuRun run("toggles");
  ASSERT_TRUE(run.start("MenuWidgets")) << run.error;
  run.frames(1);
  // Reads the four toggles into one word, 'y' for usable and 'n' for not, so that a failure shows
  // the whole group at once.
  auto usable = [&] {
    std::string s;
    for (int i = 0; i < 4; ++i) s += run.get<Toggle>("Canvas/Group/T" + std::to_string(i))->interactable() ? 'y' : 'n';
    return s;
  };
  EXPECT_EQ(usable(), "ynyy") << "as the scene made them";
  // Showing the group starts the delay. The checks at 0.05 s and 0.10 s lie on either side of the
  // 0.07 s after which the toggles are switched off.
  run.find("Canvas/Group")->setActive(true);
  run.seconds(0.05);
  EXPECT_EQ(usable(), "ynyy") << "not yet";
  run.seconds(0.05);
  EXPECT_EQ(usable(), "ynnn") << "0.07 s after: the first two unchanged (the second stays off), the rest off";
  // Made usable again by other code, then hidden and shown: off again.
  for (int i = 0; i < 4; ++i) run.get<Toggle>("Canvas/Group/T" + std::to_string(i))->setInteractable(true);
  run.find("Canvas/Group")->setActive(false);
  run.find("Canvas/Group")->setActive(true);
  run.seconds(0.1);
  // The second toggle now stays usable: it was off before because the scene made it so, and the
  // group leaves the first two alone. The third and fourth are switched off again, so the delay
  // runs anew on a later showing.
  EXPECT_EQ(usable(), "yynn");
}

TEST(MenuWidgets, ASliderShownAgainReadsItsCreationValue) {
  MenuRun run("slider");
  ASSERT_TRUE(run.start("MenuWidgets")) << run.error;
  run.frames(1);
  auto* slider = run.get<Slider>("Canvas/Volume");
  auto* rec = run.get<Recorder>("Recorder");
  EXPECT_EQ(slider->value(), 0.5f) << "shown for the first time it keeps its value";
  EXPECT_EQ(rec->joined(), "") << "and calls nothing";
  EXPECT_EQ(run.get<SliderReset>("Canvas/Volume")->startVal, 0.5f);
  // Goes through the slider's normal change, so the recorder notes 0.9; the reset to 0.5 on the
  // next showing is noted after it.
  slider->setValue(0.9f);
  run.find("Canvas/Volume")->setActive(false);
  run.find("Canvas/Volume")->setActive(true);
  EXPECT_EQ(slider->value(), 0.5f);
  EXPECT_EQ(rec->joined(), "float:0.9 float:0.5") << "what the slider drives is reset too";
  // The slider already stands at 0.5, so this reset changes nothing and the recorded calls stay at
  // two.
  run.find("Canvas/Volume")->setActive(false);
  run.find("Canvas/Volume")->setActive(true);
  EXPECT_EQ(rec->joined(), "float:0.9 float:0.5") << "unchanged: no call";
}

TEST(MenuWidgets, EachPressTurnsTheImageWhiteOrBack) {
  MenuRun run("colour");
  ASSERT_TRUE(run.start("MenuWidgets")) << run.error;
  run.frames(1);
  auto* img = run.get<UiImage>("Canvas/Swatch");
  const Vec4 own(0.6f, 0.1f, 0.1f, 1.0f);
  const Vec4 white(1.0f);
  // Three presses cover both directions and show that the image's own colour is still known after
  // it has been white once.
  const Vec4 after[] = {white, own, white};
  for (const Vec4& want : after) {
    run.click("Canvas/Swatch");
    EXPECT_EQ(img->color, want);
  }
  // After an odd number of presses the flag is true, matching the white image.
  EXPECT_TRUE(run.get<ColorTog>("Canvas/Swatch")->boolean_);
}

TEST(MenuWidgets, AToggleShowsASharedFlagEachTimeItIsShownWithoutCallingAnything) {
  MenuRun run("shows-static");
  ASSERT_TRUE(run.start("MenuFlags")) << run.error;
  run.frames(1);
  auto* night = run.get<Toggle>("Canvas/ShowsNight");
  EXPECT_TRUE(night->isOn());
  // Written behind the toggle's back, as other code sharing the flag would do. The toggle does not
  // follow at once; it reads the flag again when it is next shown.
  One::nightTime = false;
  EXPECT_TRUE(night->isOn()) << "until it is shown again";
  run.find("Canvas/ShowsNight")->setActive(false);
  run.find("Canvas/ShowsNight")->setActive(true);
  EXPECT_FALSE(night->isOn());
  // Taking over the flag turned the toggle off without calling what it drives, so showing it
  // cannot write back to the game.
  EXPECT_EQ(run.get<Recorder>("Recorder")->joined(), "");
  run.find("Canvas/ShowsNothing")->setActive(false);  // (the line of the first showing went out before the test listened)
  run.find("Canvas/ShowsNothing")->setActive(true);
  // One showing gives one line, which names the object and the flag that could not be found; the
  // toggle is left off.
  ASSERT_EQ(run.errors.size(), 1u);
  EXPECT_EQ(run.errors[0], "ToggleShowsStatic on Canvas/ShowsNothing: \"One.noSuchFlag\" is not a shared bool flag");
  EXPECT_FALSE(run.get<Toggle>("Canvas/ShowsNothing")->isOn());
}

}  // namespace
}  // namespace zirna::test

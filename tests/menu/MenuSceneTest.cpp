// The title screen as shipped (assets/scenes/Menu.json) and the game's
// labels in every scene: the carousel's pages, the buttons, the online
// panel, day or night, the translations and the glyphs they need; and a
// whole run from the boot through the menu into the house and back.
#include <functional>
#include <set>

#include "menu/MenuKit.h"
#include "menu/MenuUI.h"
#include "menu/TextTranslate.h"
#include "platform/services/FeedbackPackage.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFonts.h"

namespace zirna::test {
namespace {

// Passed as MenuRun's last argument, this path replaces the fixture folder, which MenuRun uses
// when that argument is empty.
const std::string kAssets = ZIRNA_ASSET_DIR;
const std::string kPlay = "Canvas/Carousel/play";
const std::string kPages = "Canvas/Carousel/choosePanel";

// Splits UTF-8 text into code points so that each can be looked up in a font. The lead byte gives
// the sequence length and the loop jumps by it, so the input has to be well-formed: a byte that is
// no one-, two- or three-byte lead is taken as the start of four.
std::vector<uint32_t> codepoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    // Unsigned matters here: where char is signed, a byte such as 0xD0 would be negative, pass the
    // test for below 0x80 and count as ASCII.
    const unsigned char b = s[i];
    const int n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For the bytes D0 9D, 0xD0 & 0x1F is 0x10, and the next step gives (0x10 << 6) | 0x1D =
    // 0x41D, the Cyrillic Н.
    uint32_t c = n == 1 ? b : b & (0x7F >> n);
    // The bound on i + k keeps a sequence cut off at the end of the string from reading past it.
    for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += n;
  }
  return out;
}

// Every label's text and translations in a scene or template file, by object path.
void labelsOf(const Json& o, const std::string& path, std::vector<std::pair<std::string, Json>>& out) {
  // A root is passed an empty path, so results begin with a slash, as in "/Canvas/Subtitle". They
  // serve to name the label in failure messages, not to look objects up.
  const std::string p = path + "/" + o.value("name", std::string("?"));
  Json entry = Json::object();
  for (const Json& c : o.value("components", Json::array())) {
    if (c["type"] == "Text") entry["text"] = c.value("fields", Json::object()).value("text", "");
    // Text and translations gather in one entry, so the two components may come in either order. A
    // TextTranslate without fields leaves an empty object, which the glyph test skips.
    if (c["type"] == "TextTranslate") entry["tr"] = c.value("fields", Json::object());
  }
  // An object without a Text component adds nothing, even if it has translations, but its children
  // are still searched below.
  if (entry.contains("text")) out.emplace_back(p, entry);
  for (const Json& ch : o.value("children", Json::array())) labelsOf(ch, p, out);
}

TEST(MenuScene, TwelvePagesTheHouseFirstAndOnlyItCanBeStarted) {
  MenuRun run("scene-pages", "English", nullptr, Json::object(), kAssets);
  ASSERT_TRUE(run.start()) << run.error;
  run.frames(1);
  auto* menu = run.get<MenuUI>("Canvas");
  ASSERT_EQ(menu->objs.size(), 12u);
  EXPECT_EQ(menu->objs[0]->name(), "House");
  EXPECT_EQ(run.get<UiImage>(kPages + "/House/Picture")->sprite.path(), "ui/menu-house.jpg");
  EXPECT_EQ(run.text(kPages + "/House/Title"), "THE HOUSE");
  // Starts at 1 because page 0, the house, was checked above and is the one page with a play
  // button. Each step also checks that the page just left is hidden.
  for (int i = 1; i <= 11; ++i) {
    run.click("Canvas/Carousel/Next");
    EXPECT_EQ(menu->mapIndex, i);
    EXPECT_TRUE(menu->objs[i]->activeInHierarchy());
    EXPECT_FALSE(menu->objs[i - 1]->activeInHierarchy());
    // The path is taken from the page object itself, so the test need not know the names of the
    // eleven later pages.
    EXPECT_EQ(run.text(run.world().pathOf(menu->objs[i].get()) + "/Note"), "Coming soon");
    EXPECT_FALSE(run.shown(kPlay));
    EXPECT_TRUE(run.shown("Canvas/Carousel/Prev"));
  }
  // A twelfth Next on the last page must leave the index at 11, the last valid one for twelve
  // pages.
  run.click("Canvas/Carousel/Next");
  EXPECT_EQ(menu->mapIndex, 11);
  for (int i = 0; i < 11; ++i) run.click("Canvas/Carousel/Prev");
  EXPECT_EQ(menu->mapIndex, 0);
  EXPECT_TRUE(run.shown(kPlay));
  EXPECT_FALSE(run.shown("Canvas/Carousel/Prev"));
  // The message part of a gtest expectation is evaluated only on failure, so front() is not called
  // on an empty list.
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
}

TEST(MenuScene, TheSandboxEntryWaitsForTheUnlock) {
  MenuRun run("scene-sandbox", "English", nullptr, Json::object(), kAssets);
  ASSERT_TRUE(run.start()) << run.error;
  run.frames(1);
  EXPECT_FALSE(run.shown("Canvas/mod"));
  run.prefs().setInt("Mod", 1);
  // The entry is checked after a fresh load of the scene, because the flag was stored while the
  // menu was already up. The two frames let the new scene come up before it is inspected.
  run.world().loadScene("Menu");
  run.frames(2);
  EXPECT_TRUE(run.shown("Canvas/mod"));
}

TEST(MenuScene, NightAndDayChooseTheNextLevelStartAndTheLaterChoicesAreNotOutYet) {
  MenuRun run("scene-night", "English", nullptr, Json::object(), kAssets);
  ASSERT_TRUE(run.start()) << run.error;
  // Leaves time for a delayed switch-off of the later toggles, such as the 0.07 s one that
  // WidgetsTest checks on its fixture group.
  run.seconds(0.2);
  const std::string time = "Canvas/Carousel/Time/";
  // Sends true each time, so choosing one toggle relies on the group to turn the other off. The
  // error text is not looked at: a refused press shows in the flag and the log counts instead.
  auto press = [&](const std::string& name) {  // as a finger would: nothing on a toggle not out yet
    std::string err;
    run.get<Toggle>(time + name)->scriptValue("toggle", Json(true), err);
  };
  EXPECT_TRUE(run.get<Toggle>(time + "Night")->interactable());
  EXPECT_TRUE(run.get<Toggle>(time + "Day")->interactable());
  EXPECT_FALSE(run.get<Toggle>(time + "Dusk")->interactable());
  EXPECT_FALSE(run.get<Toggle>(time + "Storm")->interactable());
  press("Day");
  EXPECT_FALSE(One::nightTime);
  EXPECT_FALSE(run.get<Toggle>(time + "Night")->isOn());
  press("Night");
  EXPECT_TRUE(One::nightTime);
  press("Dusk");
  EXPECT_TRUE(One::nightTime) << "not out yet: nothing happens";
  // One line per accepted press: Day logged "false" and Night "true". A press on Dusk that got
  // through would have raised one of the counts.
  EXPECT_EQ(run.count("false"), 1);
  EXPECT_EQ(run.count("true"), 1);
  // DAY chosen, the menu loaded again (back from the house): DAY still shows, and nothing is told.
  press("Day");
  run.world().loadScene("Menu");
  run.frames(2);
  EXPECT_TRUE(run.get<Toggle>(time + "Day")->isOn());
  EXPECT_FALSE(run.get<Toggle>(time + "Night")->isOn());
  EXPECT_FALSE(One::nightTime);
  // The two lines are the two presses on Day. A third would mean that showing DAY after the reload
  // had run the toggle's handler.
  EXPECT_EQ(run.count("false"), 2);
}

TEST(MenuScene, TheOnlinePanelSendsFeedbackRatesAndTakesTheConsent) {
  MenuRun run("scene-online", "English", nullptr, Json{{"storeUrl", "https://store.example/zirna"}}, kAssets);
  ASSERT_TRUE(run.start()) << run.error;
  run.frames(1);
  const std::string card = "Canvas/OnlinePanel/Card/";
  EXPECT_FALSE(run.shown("Canvas/OnlinePanel"));
  run.click("Canvas/onlin");
  run.frames(1);
  ASSERT_TRUE(run.shown("Canvas/OnlinePanel"));
  run.get<InputField>(card + "Message")->setText("Her steps are too quiet upstairs");
  EXPECT_FALSE(run.shown(card + "Sent"));
  run.click(card + "Send");
  EXPECT_TRUE(run.shown(card + "Sent"));
  // No server is given to this run, so the post goes to a closed port and the message stays
  // queued.
  EXPECT_EQ(run.world().service<FeedbackPackage>()->waiting(), 1u) << "in the outbox until the intake answers";
  // Copied before the first press, so that the second press can be compared with the scene's own
  // colour.
  const Vec4 star = run.get<UiImage>(card + "Rate/Icon")->color;
  run.click(card + "Rate");
  EXPECT_EQ(run.get<UiImage>(card + "Rate/Icon")->color, Vec4(1.0f)) << "the star lights up";
  run.click(card + "Rate");
  EXPECT_EQ(run.get<UiImage>(card + "Rate/Icon")->color, star);
  run.click(card + "No");
  EXPECT_EQ(run.prefs().getString("gdpr"), "0");
  run.click(card + "Yes");
  EXPECT_EQ(run.prefs().getString("gdpr"), "1");
  run.click(card + "Close");
  EXPECT_FALSE(run.shown("Canvas/OnlinePanel"));
  run.click("Canvas/onlin");
  EXPECT_FALSE(run.shown(card + "Sent")) << "opened again, the thanks are gone";

  auto sent = run.events("feedback");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["description"], "Her steps are too quiet upstairs");
  auto opened = run.events("open_url");
  // Both presses on Rate open the store page, including the one that turns the star back.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0]["url"], "https://store.example/zirna");
}

TEST(MenuScene, KoreanAndRussianLabelsAreTranslatedWhileTheThreeButtonsStayEnglish) {
  // PLAY and ONLINE change for Spanish and Portuguese alone, while the subtitle and the sandbox
  // label also change for Korean and Russian. French stands for a language without texts: its row
  // holds what the scene itself says.
  struct Case {
    const char* lang;
    const char* subtitle;
    const char* play;
    const char* online;
    const char* sandbox;
  } cases[] = {
      {"Korean", "그녀는 아직 집 안에 있다.", "PLAY", "ONLINE", "샌드박스"},
      {"Russian", "Она всё ещё в доме.", "PLAY", "ONLINE", "ПЕСОЧНИЦА"},
      {"Spanish", "Ella sigue en la casa.", "Jugar", "En línea", "MODO LIBRE"},
      {"Portuguese", "Ela ainda está na casa.", "Toque", "Conectados", "MODO LIVRE"},
      {"French", "She is still in the house.", "PLAY", "ONLINE", "SANDBOX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    MenuRun run(std::string("scene-lang-") + c.lang, c.lang, nullptr, Json::object(), kAssets);
    ASSERT_TRUE(run.start()) << run.error;
    // Unlocks the sandbox entry, so that its label is on show when it is read after the reload.
    run.prefs().setInt("Mod", 1);
    run.world().loadScene("Menu");
    run.frames(2);
    EXPECT_EQ(run.text("Canvas/Subtitle"), c.subtitle);
    EXPECT_EQ(run.text(kPlay + "/Label"), c.play);
    EXPECT_EQ(run.text("Canvas/onlin/Label"), c.online);
    EXPECT_EQ(run.text("Canvas/mod/Label"), c.sandbox);
  }
}

TEST(MenuScene, EveryTranslatedLabelOfTheGameHasFourTextsInGlyphsItsFontsHold) {
  // Whatever line UiFonts reports through this callback becomes a test failure.
  UiFonts fonts([](const std::string& line) { ADD_FAILURE() << line; }, UiFonts::gameFonts(kAssets));
  GlyphAtlas* atlas = fonts.atlas(32);
  ASSERT_NE(atlas, nullptr);
  EXPECT_NE(UiFonts::gameFonts(kAssets)[1].find(kAssets), std::string::npos) << "the game's own Hangul font";
  size_t translated = 0;
  for (const char* file : {"scenes/Menu.json", "scenes/Splash.json", "templates/GameScreen.json"}) {
    SCOPED_TRACE(file);
    std::ifstream in(kAssets + "/" + file);
    const Json j = Json::parse(in);
    std::vector<std::pair<std::string, Json>> labels;
    // A scene file holds an "objects" array and a template a single "object"; wrapping the latter
    // in an array lets one loop serve both.
    for (const Json& o : j.contains("objects") ? j["objects"] : Json::array({j["object"]})) labelsOf(o, "", labels);
    for (const auto& [path, l] : labels) {
      if (!l.contains("tr") || l["tr"].empty()) continue;  // filled in by the scene that uses it
      ++translated;
      for (const char* lang : {"Spanish", "Portuguese", "Russian", "Korean"}) {
        // A missing language reads as an empty string, so the next expectation catches missing and
        // empty texts alike.
        const std::string t = l["tr"].value(lang, "");
        EXPECT_FALSE(t.empty()) << path << " " << lang;
        for (uint32_t cp : codepoints(t))
          EXPECT_FALSE(fonts.glyph(*atlas, cp).missing) << path << " " << lang << " U+" << std::hex << cp;
      }
    }
  }
  // Keeps the test from passing without having checked anything, for instance if the labels were
  // no longer found in the files.
  EXPECT_GT(translated, 50u);
}

// Boot, menu, DAY chosen, the house (in the day look), a lose ending, the
// menu again: it starts on its first page, and each menu start asks for an
// interstitial.
TEST(MenuEndToEnd, FromTheBootThroughTheHouseBackToTheMenusFirstPage) {
  fs::path dir = scratch("menu-e2e");
  writeFile(dir / "settings.json", R"({"Zirnabke": true, "Universal": false})");
  Services server(dir / "server");
  ASSERT_GT(server.start({"--settings", (dir / "settings.json").string()}), 0);
  BootRun run(dir, server);
  run.opts.assets = kAssets;
  // This test uses BootRun directly, so the reset that MenuRun::start makes has to be done here;
  // the flag is shared by the whole process and an earlier test may have left it on day.
  One::nightTime = true;  // as a new run of the game
  ASSERT_TRUE(run.start()) << run.error;
  // The condition also acts: while waiting it answers the two notices that may come up during the
  // boot, then reports whether the menu is the active scene.
  ASSERT_TRUE(run.until([&] {
    if (run.shown("Canvas/internetNotif")) run.click("Canvas/internetNotif/Ok");
    if (run.shown("Canvas/gdpr")) run.click("Canvas/gdpr/Yes");
    return run.world().activeScene() == "Menu";
  }, 20));
  run.frames(2);
  auto* menu = run.world().findPath("Canvas")->getComponent<MenuUI>();
  ASSERT_NE(menu, nullptr);
  // Two steps forward and two back end on page 0 again, which play needs: the button is hidden on
  // the later pages.
  run.click("Canvas/Carousel/Next");
  run.click("Canvas/Carousel/Next");
  EXPECT_EQ(menu->mapIndex, 2);
  run.click("Canvas/Carousel/Prev");
  run.click("Canvas/Carousel/Prev");
  std::string err;
  run.world().findPath("Canvas/Carousel/Time/Day")->getComponent<Toggle>()->scriptValue("toggle", Json(true), err);
  run.click(kPlay);
  ASSERT_TRUE(run.until([&] { return run.world().activeScene() == "1"; }, 3));
  run.seconds(1);
  run.world().sendMessage(*run.world().findObject("Manager"), Name("Lose"));
  ASSERT_TRUE(run.until([&] { return run.world().activeScene() == "Menu"; }, 12));
  run.frames(2);
  // Looked up again because the menu was loaded anew; the earlier pointer belongs to the scene
  // that was left.
  menu = run.world().findPath("Canvas")->getComponent<MenuUI>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->mapIndex, 0);
  EXPECT_TRUE(run.shown(kPages + "/House"));
  EXPECT_FALSE(run.shown(kPages + "/Chapel"));
  EXPECT_TRUE(run.shown(kPlay));
  EXPECT_FALSE(run.shown("Canvas/Carousel/Prev"));

  EXPECT_FALSE(One::nightTime) << "day stays chosen across the scenes";

  std::vector<std::string> order;  // menu starts, menu interstitials and the day look, in order
  for (Json& e : run.trace()) {
    if (e["ev"] == "scene") order.push_back(e["name"]);
    if (e["ev"] == "ad" && e["step"] == "request" && e["zone"] == Constants::MenuZoneID) order.push_back("ad");
    if (e["ev"] == "render" && e["op"] == "fog" && e["value"] == false) order.push_back("day");
  }
  // Comparing the whole list checks the counts as well as the order: one interstitial request
  // after each menu start, none during Splash, and the day look once, after the house has loaded.
  EXPECT_EQ(order, (std::vector<std::string>{"Splash", "Menu", "ad", "1", "day", "Menu", "ad"}));
}

}  // namespace
}  // namespace zirna::test

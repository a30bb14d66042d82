// The menu's controller on fixture scenes: the carousel, the start-up
// (interstitial, fade-in, captions, coins), the sandbox entry, day/night,
// consent, leaving for the level or the sandbox, feedback and rating.
#include "menu/MenuKit.h"
#include "platform/services/FeedbackPackage.h"
#include "menu/Menu.h"
#include "menu/MenuUI.h"
#include "story/One.h"

namespace zirna::test {
namespace {

TEST(MenuCarousel, NextAndPreviousWalkTheTwelvePagesAndOnlyTheFirstCanBeStarted) {
  MenuRun run("carousel");
  ASSERT_TRUE(run.start()) << run.error;
  run.frames(1);
  auto* menu = run.get<MenuUI>("Canvas");
  ASSERT_EQ(menu->objs.size(), 12u);
  // Each row starts from where the row before it left the carousel, so the order of the rows
  // matters.
  struct Step {
    char press;  // 'R' next, 'L' previous, '-' nothing yet
    int index;   // the page shown afterwards
  } steps[] = {
      {'-', 0}, {'L', 0},                                                             // previous on the first page
      {'R', 1}, {'R', 2}, {'R', 3}, {'R', 4}, {'R', 5}, {'R', 6}, {'R', 7}, {'R', 8},  //
      {'R', 9}, {'R', 10}, {'R', 11},                                                 // eleven nexts
      {'R', 11},                                                                      // a twelfth does nothing
      {'L', 10}, {'R', 11}, {'L', 10}, {'L', 9},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << n++ << " " << s.press);
    if (s.press == 'R') run.click("Canvas/Next");
    // Called on the controller because the Prev button is hidden on page 0, where the second step
    // presses previous. This way L() itself is shown to stop at 0.
    if (s.press == 'L') menu->L();
    EXPECT_EQ(menu->mapIndex, s.index);
    // Checking all twelve pages against the index proves that exactly one is shown after each
    // step.
    for (int p = 0; p < 12; ++p) EXPECT_EQ(run.shown("Canvas/choosePanel/Page" + std::to_string(p)), p == s.index) << p;
    EXPECT_EQ(run.shown("Canvas/play"), s.index == 0);
    EXPECT_EQ(run.shown("Canvas/Prev"), s.index != 0);
  }
  while (menu->mapIndex > 0) run.click("Canvas/Prev");
  // The table ends on page 9, so the loop above has walked back nine pages through the real Prev
  // button.
  EXPECT_TRUE(run.shown("Canvas/play"));
  EXPECT_FALSE(run.shown("Canvas/Prev"));
  EXPECT_TRUE(run.shown("Canvas/choosePanel/Page0"));
}

TEST(MenuCarousel, WithFewerPagesNextStopsAtTheLast) {
  MenuRun run("carousel-short");
  ASSERT_TRUE(run.start("MenuShort")) << run.error;
  run.frames(1);
  auto* menu = run.get<MenuUI>("Canvas");
  // With three pages the first two calls lead to index 2 and the other three do nothing, so the
  // limit follows the number of pages and is not fixed at 11.
  for (int i = 0; i < 5; ++i) menu->R();
  EXPECT_EQ(menu->mapIndex, 2);
  EXPECT_TRUE(run.shown("Canvas/choosePanel/Page2"));
  EXPECT_TRUE(run.errors.empty());
  menu->L();
  menu->L();
  EXPECT_EQ(menu->mapIndex, 0);
  EXPECT_TRUE(run.shown("Canvas/play"));
}

TEST(MenuStart, AnInterstitialTheFadeInFromBlackAndTheCoins) {
  MenuRun run("start-up");
  ASSERT_TRUE(run.start()) << run.error;
  run.prefs().setInt("coin", 35);
  run.frames(1);
  auto* blk = run.get<UiImage>("Canvas/Blk");
  EXPECT_TRUE(run.shown("Canvas/Blk")) << "the hidden overlay is shown for the fade";
  // The fade takes one second from opaque to clear. After a single frame only that frame's share
  // is gone, which the 0.03 allows for; half a second later about half is left.
  EXPECT_NEAR(blk->fadeColor().w, 1.0f, 0.03f);
  run.seconds(0.5);
  EXPECT_NEAR(blk->fadeColor().w, 0.5f, 0.05f);
  run.seconds(0.6);
  // Compared exactly: 1.1 s after the first frame the fade is over and must rest at 0, not close
  // to it.
  EXPECT_EQ(blk->fadeColor().w, 0.0f);
  EXPECT_EQ(run.text("Canvas/StarAmt"), "35");
  EXPECT_EQ(run.text("Canvas/CoinAmt"), "35");
  EXPECT_EQ(run.menuAdRequests(), 1u);
}

TEST(MenuStart, NoCoinsStoredShowsZeroAndANewCountShowsWithinTwoSeconds) {
  MenuRun run("coins");
  ASSERT_TRUE(run.start()) << run.error;
  run.frames(1);
  EXPECT_EQ(run.text("Canvas/StarAmt"), "0");
  EXPECT_EQ(run.text("Canvas/CoinAmt"), "0");
  run.prefs().setInt("coin", 7);
  // Both labels must show the new count at the same moment. The extra 0.05 s is slack on top of
  // the two seconds allowed.
  EXPECT_TRUE(run.until([&] { return run.text("Canvas/CoinAmt") == "7" && run.text("Canvas/StarAmt") == "7"; }, 2.05));
}

TEST(MenuStart, CoinsFromARewardedVideoShowWithinTwoSeconds) {
  fs::path dir = scratch("menu-reward-server");
  Json zones = Json::object();
  // The reward zone gets a three-second video worth 25 coins; other zones fall back to the default
  // of one second, which is what the menu's own interstitial gets.
  zones[Constants::Reward] = Json{{"seconds", 3}, {"reward", {{"amount", 25}, {"success", true}, {"zone", Constants::Reward}}}};
  writeFile(dir / "ads.json", Json{{"default", {{"fill", true}, {"seconds", 1}}}, {"zones", zones}}.dump());
  Services server(dir / "server");
  ASSERT_GT(server.start({"--ads", (dir / "ads.json").string()}), 0);
  MenuRun run("reward", "English", &server);
  ASSERT_TRUE(run.start()) << run.error;
  Ads::Config(run.world());  // as the boot did
  run.prefs().setInt("coin", 5);
  run.seconds(2.5);  // the menu's own interstitial has come and gone
  run.call("Canvas", "MenuUI", "AdRew");
  // 5 stored coins plus the reward of 25 make 30. The wait is on the stored count first, so that
  // the two seconds for the labels are measured from the credit and not from the start of the
  // video.
  ASSERT_TRUE(run.until([&] { return run.prefs().getInt("coin") == 30; }, 12)) << "the reward was credited";
  EXPECT_TRUE(run.until([&] { return run.text("Canvas/CoinAmt") == "30" && run.text("Canvas/StarAmt") == "30"; }, 2.0));
}

TEST(MenuStart, TheThreeButtonsTakeTheirSpanishOrPortugueseCaptions) {
  // Spanish and Portuguese replace the captions; the other rows expect the fixture scene's own.
  // Russian and Korean are among those, although labels with their own translations do change in
  // these languages.
  struct Case {
    const char* lang;
    const char* play;
    const char* onlin;
    const char* quit;
  } cases[] = {
      {"Spanish", "Jugar", "En línea", "Dejar"},
      {"Portuguese", "Toque", "Conectados", "Sair"},
      {"English", "PLAY", "FEEDBACK", "QUIT"},
      {"Russian", "PLAY", "FEEDBACK", "QUIT"},
      {"Korean", "PLAY", "FEEDBACK", "QUIT"},
      {"French", "PLAY", "FEEDBACK", "QUIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    MenuRun run(std::string("captions-") + c.lang, c.lang);
    ASSERT_TRUE(run.start()) << run.error;
    run.frames(1);
    EXPECT_EQ(run.text("Canvas/play/Label"), c.play);
    EXPECT_EQ(run.text("Canvas/onlin/Label"), c.onlin);
    EXPECT_EQ(run.text("Canvas/quit/Label"), c.quit);
  }
}

TEST(MenuStart, TheSandboxEntryShowsOnlyOnceItIsUnlocked) {
  MenuRun run("sandbox-entry");
  ASSERT_TRUE(run.start()) << run.error;
  run.frames(1);
  EXPECT_FALSE(run.shown("Canvas/mod")) << "locked";
  run.prefs().setInt("Mod", 1);
  run.world().loadScene("Menu");
  run.frames(2);
  EXPECT_TRUE(run.shown("Canvas/mod")) << "unlocked";
  // A second call on the same menu must not add the pages again: the count stays at 12 instead of
  // growing to 24.
  run.get<MenuUI>("Canvas")->AddOBJS();
  EXPECT_TRUE(run.shown("Canvas/mod"));
  EXPECT_EQ(run.get<MenuUI>("Canvas")->objs.size(), 12u) << "the pages are collected once";
  // Clears the whole store, the unlock flag included. The scene is then loaded again so that the
  // entry is judged from the empty store.
  run.prefs().deleteAll();
  run.world().loadScene("Menu");
  run.frames(2);
  EXPECT_FALSE(run.shown("Canvas/mod")) << "the store deleted";
}

TEST(MenuStart, DayNightTwiceEndsAsItBeganWithALogLineEachTime) {
  MenuRun run("day-night");
  ASSERT_TRUE(run.start()) << run.error;
  run.frames(1);
  ASSERT_TRUE(One::nightTime);
  // The argument is the new value of the night flag: false chooses day, true night. Each call logs
  // the value as a word, which the counts below rely on.
  run.call("Canvas", "MenuUI", "Lang", Arg::ofBool(false));
  EXPECT_FALSE(One::nightTime);
  run.call("Canvas", "MenuUI", "Lang", Arg::ofBool(true));
  EXPECT_TRUE(One::nightTime);
  EXPECT_EQ(run.count("false"), 1);
  EXPECT_EQ(run.count("true"), 1);
}

TEST(MenuStart, ConsentIsStoredAndOnlyOneOrZeroReachTheNetworks) {
  struct Case {
    const char* answer;
    long consentSteps;  // consent steps of the second network
  } cases[] = {{"1", 1}, {"0", 1}, {"maybe", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    MenuRun run(std::string("consent-") + c.answer);
    ASSERT_TRUE(run.start()) << run.error;
    run.frames(1);
    // The answer is stored as it came, even "maybe", but that one must lead to no consent step at
    // all.
    run.call("Canvas", "MenuUI", "GDPRConsent", Arg::ofText(std::string(c.answer)));
    EXPECT_EQ(run.prefs().getString("gdpr"), c.answer);
    long consents = 0;
    for (Json& e : run.events("ad"))
      if (e["step"] == "consent") {
        ++consents;
        // Just "1" counts as given; "0" is passed on too, as a refusal.
        EXPECT_EQ(e["given"], std::string(c.answer) == "1");
      }
    EXPECT_EQ(consents, c.consentSteps);
  }
}

TEST(MenuLeave, StartAndSandboxFadeToBlackAndOpenTheirSceneASecondLater) {
  for (const char* op : {"Srory", "Mod"}) {
    SCOPED_TRACE(op);
    MenuRun run(std::string("leave-") + op);
    ASSERT_TRUE(run.start()) << run.error;
    // Lets the one-second fade-in finish, so that the darkness measured below comes from the
    // fade-out alone.
    run.seconds(1.5);
    run.call("Canvas", "MenuUI", op);
    const double asked = run.world().time().timeD();
    auto* blk = run.get<UiImage>("Canvas/Blk");
    run.seconds(0.5);
    EXPECT_NEAR(blk->fadeColor().w, 0.5f, 0.05f);
    // Brings the time since the call to 0.95 s, just before the change; the 0.1 s after it leads
    // to 1.05 s, just past it.
    run.seconds(0.45);
    EXPECT_EQ(run.world().activeScene(), "Menu");
    run.seconds(0.1);
    EXPECT_EQ(run.world().activeScene(), std::string(op) == "Srory" ? "1" : "Mod");
    // The moment of the change is read from the trace, which is finer than the 0.1 s window above.
    // If no other scene was loaded, the value stays at -1 and the comparison fails.
    double loaded = -1;
    for (Json& e : run.events("scene"))
      if (e["name"] != "Menu") loaded = e["gt"];
    EXPECT_NEAR(loaded - asked, 1.0, 0.02);
  }
}

TEST(MenuPanel, FeedbackIsFiledWithItsTitleMessageAndList) {
  fs::path dir = scratch("menu-feedback-server");
  Services server(dir / "server");
  ASSERT_GT(server.start(), 0);
  // The token has to be in the environment while the game starts. It is removed right after, so
  // that later tests in this process do not inherit it.
  setenv("ZIRNA_FEEDBACK_TOKEN", Services::kToken, 1);
  MenuRun run("feedback", "English", &server);
  ASSERT_TRUE(run.start()) << run.error;
  unsetenv("ZIRNA_FEEDBACK_TOKEN");
  run.frames(1);
  run.call("Canvas", "Menu", "SetMSG", Arg::ofText(std::string("The cellar is too dark")));
  // The second text must replace the first, not be added to it: the message sent below is the last
  // one set.
  run.call("Canvas", "Menu", "SetMSG", Arg::ofText(std::string("The cellar is too dark to find the key")));
  run.call("Canvas", "Menu", "Send");
  auto* fb = run.world().service<FeedbackPackage>();
  // The package posts on its own thread: wait in real time.
  for (int i = 0; i < 1000 && fb->delivered() == 0; ++i) {
    run.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(fb->delivered(), 1);
  auto sent = run.events("feedback");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["title"], "New QN Feedback!");
  EXPECT_EQ(sent[0]["description"], "The cellar is too dark to find the key");
  EXPECT_EQ(sent[0]["list"], "NewInputs");
  EXPECT_EQ(sent[0]["stored"], true);

  // Asks the server for what it has filed, so the title, message and list are checked at the
  // receiving end and not just in the game's own trace.
  HttpRequest req;
  req.url = server.url("/admin/feedback");
  req.headers.push_back(std::string("Authorization: Bearer ") + Services::kAdmin);
  HttpResponse r = HttpClient::get(req);
  ASSERT_EQ(r.status, 200) << r.body;
  Json entries = Json::parse(r.body)["entries"];
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["title"], "New QN Feedback!");
  EXPECT_EQ(entries[0]["description"], "The cellar is too dark to find the key");
  EXPECT_EQ(entries[0]["list"], "NewInputs");
}

TEST(MenuPanel, NothingTypedIsFiledWithoutADescription) {
  MenuRun run("feedback-empty");
  ASSERT_TRUE(run.start()) << run.error;
  run.frames(1);
  run.call("Canvas", "Menu", "Send");
  auto sent = run.events("feedback");
  ASSERT_EQ(sent.size(), 1u);
  // An untouched message goes out as null, which is distinct from an empty text.
  EXPECT_TRUE(sent[0]["description"].is_null());
  EXPECT_EQ(run.world().service<FeedbackPackage>()->waiting(), 1u) << "kept in the outbox for later";
}

TEST(MenuPanel, RateOpensTheConfiguredStorePage) {
  // The address carries a query part, which must reach the device unchanged.
  MenuRun run("rate", "English", nullptr, Json{{"storeUrl", "https://store.example/zirna?id=7"}});
  ASSERT_TRUE(run.start()) << run.error;
  run.frames(1);
  run.call("Canvas", "Menu", "Rate");
  auto opened = run.events("open_url");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["url"], "https://store.example/zirna?id=7");
}

TEST(MenuPanel, QuitAsksTheDeviceToQuit) {
  MenuRun run("quit");
  ASSERT_TRUE(run.start()) << run.error;
  run.frames(1);
  run.click("Canvas/quit");
  // Only the request is checked; the test's own process keeps running.
  EXPECT_TRUE(run.game->app().quitRequested());
}

}  // namespace
}  // namespace zirna::test

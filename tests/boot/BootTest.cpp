// The boot against a real services server: the remote switches and where
// they lead, the first start and later starts, no network and retry.
#include "boot/ServicesKit.h"
#include "platform/net/RemoteSettings.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/AppServices.h"
#include "platform/ui/UiImage.h"

namespace zirna::test {
namespace {

// Answers the notice and the consent panel whenever they are up, until the
// boot has left for another scene; what it saw on the way.
struct Boot {
  bool sawNotice = false, sawConsent = false;
  std::vector<float> fills;  // the loading bar's fill, a frame at a time while it is up
  bool yellowing = false;    // its colour was fading toward yellow
  std::string scene;
};

Boot bootThrough(BootRun& run, const char* consentButton = "Canvas/gdpr/Yes", double limit = 15.0) {
  Boot b;
  run.until(
      [&] {
        if (run.world().activeScene() != vocab::kSceneSplash) return true;
        if (run.shown("Canvas/BarFrame/Bar")) {
          auto* bar = run.find("Canvas/BarFrame/Bar")->getComponent<UiImage>();
          b.fills.push_back(bar->fillAmount);
          b.yellowing = b.yellowing || (bar->fading() && bar->fadeColor().z < 1.0f);
        }
        if (run.shown("Canvas/internetNotif")) {
          b.sawNotice = true;
          run.click("Canvas/internetNotif/Ok");
        } else if (run.shown("Canvas/gdpr")) {
          b.sawConsent = true;
          run.click(consentButton);
        }
        return false;
      },
      limit);
  b.scene = run.world().activeScene();
  return b;
}

double sceneTime(BootRun& run, const std::string& name) {
  for (Json& e : run.trace())
    if (e["ev"] == "scene" && e["name"] == name) return e["gt"].get<double>();
  return -1;
}

TEST(Boot, RemoteSwitchesDecideTheWayOut) {
  struct Case {
    const char* what;
    const char* settings;
    const char* scene;
    bool bank;      // the sound bank was made
    bool complete;  // "inti was complete!"
    bool altLook;   // the menu's enemy took the alternative look
    const char* editedTo = nullptr;  // what the file holds once the server runs
  } cases[] = {
      {"both false", R"({"Zirnabke": false, "Universal": false})", "Menu", true, true, true},
      {"missing keys read false", R"({})", "Menu", true, true, true},
      {"Zirnabke on keeps the look", R"({"Zirnabke": true})", "Menu", true, true, false},
      {"Universal on", R"({"Universal": true})", "lol", false, true, false},
      {"a value that is not a boolean", R"({"Universal": "yes"})", "Menu", true, false, true},
      {"nested values", R"({"Universal": {"on": true}})", "Menu", true, false, true},
      {"the file edited to garbage", R"({"Universal": true})", "Menu", true, false, true, "{not json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path dir = scratch(std::string("switches-") + std::to_string(&c - cases));
    writeFile(dir / "settings.json", c.settings);
    Services s(dir / "server");
    ASSERT_GT(s.start({"--settings", (dir / "settings.json").string()}), 0);
    if (c.editedTo) writeFile(dir / "settings.json", c.editedTo);
    BootRun run(dir, s);
    ASSERT_TRUE(run.start()) << run.error;
    Boot b = bootThrough(run);
    EXPECT_EQ(b.scene, c.scene);
    EXPECT_EQ(run.world().findObject("AUDCLIPS(Clone)") != nullptr, c.bank);
    EXPECT_EQ(run.logged("inti was complete!"), c.complete);
    if (std::string(c.scene) == "Menu") {
      run.frames(1);
      EXPECT_EQ(run.shown("Enemy/Hair"), c.altLook);
      EXPECT_EQ(run.shown("Enemy/Teeth"), !c.altLook);
      EXPECT_EQ(run.shown("Enemy/Eyes"), !c.altLook);
    } else {
      // Straight to the sandbox: 2 s of waiting for the switches, then 1 s; no panel on the way.
      EXPECT_FALSE(b.sawNotice);
      EXPECT_FALSE(b.sawConsent);
      EXPECT_NEAR(sceneTime(run, "lol"), 3.0, 0.05);
    }
  }
}

TEST(Boot, TheNightSwitchKeepsOrRemovesTheNightContent) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "Krothabke on" : "Krothabke off");
    fs::path dir = scratch(std::string("night-") + (on ? "on" : "off"));
    writeFile(dir / "settings.json", on ? R"({"Krothabke": true})" : R"({"Krothabke": false})");
    Services s(dir / "server");
    ASSERT_GT(s.start({"--settings", (dir / "settings.json").string()}), 0);
    BootRun run(dir, s);
    ASSERT_TRUE(run.start()) << run.error;
    ASSERT_EQ(bootThrough(run).scene, "Menu");
    run.world().loadScene(vocab::kSceneStory);
    run.frames(2);
    ASSERT_EQ(run.world().activeScene(), "1");
    for (const char* name : {"FTrig", "FTrig2", "brom"}) EXPECT_EQ(run.world().findObject(name) != nullptr, on) << name;
    EXPECT_EQ(run.logged("not krothk"), !on);
  }
}

TEST(Boot, AReportIsTakenUpAtTheEndOfTheWaitOrTheFrameAfterItCame) {
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "after the wait" : "before the wait");
    fs::path dir = scratch(std::string("timing-") + (late ? "late" : "early"));
    writeFile(dir / "settings.json", R"({"Universal": true})");
    Services s(dir / "server");
    std::vector<std::string> args = {"--settings", (dir / "settings.json").string()};
    if (late) args.insert(args.end(), {"--settings-delay", "3"});
    ASSERT_GT(s.start(args), 0);
    BootRun run(dir, s, Json{{"netTimeout", 10.0}});
    ASSERT_TRUE(run.start()) << run.error;
    auto* remote = run.world().service<RemoteSettings>();
    remote->setAwaitAnswers(false);  // the answer comes when the server gives it
    run.frames(1);
    if (!late) {
      // The answer is there before 2 s have passed.
      for (int i = 0; i < 500 && remote->fetching(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        run.frames(1);
        if (run.world().time().time() > 1.5f) break;
      }
    }
    run.seconds(2.5);
    if (late) {
      EXPECT_EQ(run.world().activeScene(), "Splash");  // still waiting for the report
      remote->setAwaitAnswers(true);
    }
    ASSERT_TRUE(run.until([&] { return run.world().activeScene() == "lol"; }, 5.0));
    double reported = -1;
    for (Json& e : run.trace())
      if (e["ev"] == "remote_settings") reported = e["gt"].get<double>();
    double loaded = sceneTime(run, "lol");
    if (late) {
      EXPECT_GT(reported, 2.0);
      EXPECT_NEAR(loaded - reported, 1.0 + 1.0 / 60.0, 0.02);  // acted on in the frame after
    } else {
      EXPECT_LT(reported, 2.0);
      EXPECT_NEAR(loaded, 3.0, 0.05);  // acted on at the end of the wait
    }
  }
}

TEST(Boot, FirstStartAsksLaterStartsDoNot) {
  fs::path dir = scratch("starts");
  Services s(dir / "server");
  ASSERT_GT(s.start(), 0);
  {
    BootRun run(dir, s);
    ASSERT_TRUE(run.start()) << run.error;
    Boot b = bootThrough(run, "Canvas/gdpr/No");
    EXPECT_TRUE(b.sawNotice);
    EXPECT_TRUE(b.sawConsent);
    EXPECT_EQ(b.scene, "Menu");
    // The bar follows the sound bank's load from the scene's 0, fading to yellow, before the menu.
    ASSERT_GE(b.fills.size(), 2u);
    EXPECT_EQ(b.fills.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(b.fills.begin(), b.fills.end()));
    EXPECT_GT(b.fills.back(), 0.0f);
    EXPECT_TRUE(b.yellowing);
    EXPECT_NE(run.world().findObject("AUDCLIPS(Clone)"), nullptr);
    // The bank made in the boot scene keeps the screen to landscape.
    auto* app = run.world().service<AppServices>();
    EXPECT_FALSE(app->autorotate(ScreenOrientation::Portrait));
    EXPECT_FALSE(app->autorotate(ScreenOrientation::PortraitUpsideDown));
    EXPECT_EQ(app->targetFrameRate(), 60);
    EXPECT_EQ(run.world().service<PrefsStore>()->getString("gdpr"), "0");
    // At the start, then after the answer.
    EXPECT_EQ(run.ads("configure").size(), 2u);
    EXPECT_TRUE(run.logged("inti was complete!"));
  }
  {
    BootRun run(dir, s);
    ASSERT_TRUE(run.start()) << run.error;
    Boot b = bootThrough(run);
    EXPECT_FALSE(b.sawNotice);
    EXPECT_FALSE(b.sawConsent);
    EXPECT_EQ(b.scene, "Menu");
    // At the start, then before loading.
    auto configured = run.ads("configure");
    ASSERT_EQ(configured.size(), 2u);
    EXPECT_EQ(configured[1]["consent"], "0");
    EXPECT_EQ(run.world().service<PrefsStore>()->getString("gdpr"), "0");
  }
}

// A boot with the server down: the no-network panel is up, nothing else happened.
struct Offline {
  fs::path dir;
  Services server;
  int port;
  BootRun run;
  explicit Offline(const std::string& name)
      : dir(scratch(name)), server(dir / "server"), port(server.start()), run(dir, server) {
    server.stop();
  }
  void boot() {
    ASSERT_GT(port, 0);
    ASSERT_TRUE(run.start()) << run.error;
    run.seconds(5);
    EXPECT_TRUE(run.shown("Canvas/FailedInternet"));
    EXPECT_EQ(run.world().activeScene(), "Splash");
    for (Json& e : run.trace()) EXPECT_NE(e["ev"], "remote_settings") << "no switch is read without a network";
    EXPECT_FALSE(run.shown("Canvas/internetNotif"));
  }
};

TEST(Boot, NoNetworkWaitsOnThePanelAndRetryBootsAgain) {
  Offline o("offline");
  o.boot();
  ASSERT_EQ(o.server.start({}, o.port), o.port);
  o.run.click("Canvas/FailedInternet/Retry");
  EXPECT_FALSE(o.run.shown("Canvas/FailedInternet"));
  EXPECT_EQ(bootThrough(o.run).scene, "Menu");
}

TEST(Boot, TheQuitButtonAsksForAMenuAdAndQuits) {
  Offline o("quit");
  o.boot();
  o.run.click("Canvas/FailedInternet/Quit");
  EXPECT_TRUE(o.run.game->shouldEnd());
  auto asked = o.run.ads("request");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["zone"], Constants::MenuZoneID);
}

}  // namespace
}  // namespace zirna::test

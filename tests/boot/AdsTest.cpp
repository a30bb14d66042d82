// Advertising against a real services server: consent at configuration
// and from the menu's buttons, the request kinds, the fallback card when
// a request is not filled, and coins for a watched rewarded video.
#include <chrono>

#include "boot/ServicesKit.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/LocalAdNetwork.h"

namespace zirna::test {
namespace {

// The house network's answers: the reward zone pays `reward` into `zone` with `success`.
std::string adsFile(bool fillMenu, int reward, bool success, const std::string& rewardZone) {
  // Only the menu zone's fill can be switched off. The reward zone has no fill key of its own, and
  // Constants::GameIntestiial gets no entry at all, so just the default block speaks for it.
  Json zones = Json::object();
  zones[Constants::MenuZoneID] = Json{{"fill", fillMenu}, {"seconds", 2}, {"title", "Menu ad"}};
  zones[Constants::Reward] = Json{{"seconds", 3},
                                  {"title", "Reward video"},
                                  {"reward", {{"amount", reward}, {"success", success}, {"zone", rewardZone}}}};
  return Json{{"default", {{"fill", true}, {"seconds", 2}}}, {"zones", zones}}.dump();
}

// A services server and a game run against it, both under one scratch directory. Member order
// matters: server is built from dir, and run, declared last, is destroyed first, while the server
// object still exists. Tests call start() before they use world() or prefs().
struct AdRig {
  fs::path dir;
  Services server;
  std::unique_ptr<BootRun> run;

  AdRig(const std::string& name, const std::string& ads, const std::string& lang = "English")
      : dir(scratch(name)), server(dir / "server") {
    // The answers must be on disk before the server starts, since it is handed the file's path on
    // its command line.
    writeFile(dir / "ads.json", ads);
    // EXPECT rather than ASSERT, because a constructor cannot use gtest's fatal assertions.
    EXPECT_GT(server.start({"--ads", (dir / "ads.json").string()}), 0);
    run = std::make_unique<BootRun>(dir, server, Json::object(), lang);
    // Set before start(), so the run opens in the menu and not in the boot scene.
    run->opts.scene = "Menu";
  }
  bool start() { return run->start(); }
  World& world() { return run->world(); }
  PrefsStore& prefs() { return *world().service<PrefsStore>(); }
};

// With nothing stored, consent is reported as "1" but gdprApplies stays false. A stored answer is
// passed on as it is, and gdprApplies is then true for English and false for Spanish.
TEST(Ads, ConsentAtConfiguration) {
  struct Case {
    const char* what;
    const char* stored;  // nullptr: nothing stored
    const char* lang;
    std::string consent;
    bool applies;
  } cases[] = {
      {"no consent stored", nullptr, "English", "1", false},
      {"refused, English", "0", "English", "0", true},
      {"refused, another language", "0", "Spanish", "0", false},
      {"given, English", "1", "English", "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdRig rig(std::string("consent-") + std::to_string(&c - cases), adsFile(true, 10, true, Constants::Reward), c.lang);
    ASSERT_TRUE(rig.start()) << rig.run->error;
    // Stored after the start but before Config, which has to find the answer when it reads the
    // store.
    if (c.stored) rig.prefs().setString("gdpr", c.stored);
    Ads::Config(rig.world());
    auto configured = rig.run->ads("configure");
    // Exactly one entry: starting in the menu configures nothing by itself, so the entry checked
    // is the one from the call above.
    ASSERT_EQ(configured.size(), 1u);
    EXPECT_EQ(configured[0]["consent"], c.consent);
    EXPECT_EQ(configured[0]["gdprApplies"], c.applies);
    EXPECT_EQ(configured[0]["orientation"], "landscape");
    EXPECT_EQ(configured[0]["app"], Constants::appID);
    EXPECT_EQ(configured[0]["zones"], Json({Constants::MenuZoneID, Constants::GameIntestiial, Constants::Reward}));
  }
}

TEST(Ads, ConsentFromTheMenuButtonsReachesBothNetworksAndTheStore) {
  AdRig rig("menu-consent", adsFile(true, 10, true, Constants::Reward));
  ASSERT_TRUE(rig.start()) << rig.run->error;
  // The consent getters belong to LocalAdNetwork, not to the service's interface, hence the cast
  // and the null check.
  auto* local = dynamic_cast<LocalAdNetwork*>(rig.world().service<FallbackAdNetwork>());
  ASSERT_NE(local, nullptr);
  // Both answers go through one rig, yes first, so the second pass also shows that a refusal
  // replaces consent already given.
  for (bool yes : {true, false}) {
    using namespace std::chrono;
    // The clock is read on both sides of the call to bracket the recorded time in milliseconds.
    // Equal values pass, as all three can fall within the same millisecond.
    const int64_t before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    yes ? Ads::YesGDPR(rig.world()) : Ads::NoGDPR(rig.world());
    const int64_t after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_EQ(local->consentType(), "pas");
    EXPECT_EQ(local->consentGiven(), yes);
    EXPECT_GE(local->consentTime(), before);
    EXPECT_LE(local->consentTime(), after);
    auto options = rig.run->ads("options");
    ASSERT_FALSE(options.empty());
    // The trace keeps the entries of the earlier pass, so only the last one belongs to this
    // answer.
    EXPECT_EQ(options.back()["consent"], yes ? "1" : "0");
    EXPECT_EQ(options.back()["orientation"], "all");
    EXPECT_EQ(rig.prefs().getString("gdpr"), yes ? "1" : "0");
  }
}

TEST(Ads, RewardsCreditCoinsOnlyForAWatchedRewardVideo) {
  // Coins rise only when the success flag is set and the reward names the reward zone: 5 + 10 =
  // 15, otherwise they stay at 5. In the last case the same video plays, but its payment names
  // another zone.
  struct Case {
    const char* what;
    int amount;
    bool success;
    bool otherZone;
    int coins;  // after, from 5
  } cases[] = {
      {"10 on 5", 10, true, false, 15},
      {"failed flag", 10, false, false, 5},
      {"another zone", 10, true, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdRig rig(std::string("reward-") + std::to_string(&c - cases),
              adsFile(true, c.amount, c.success, c.otherZone ? Constants::GameIntestiial : Constants::Reward));
    ASSERT_TRUE(rig.start()) << rig.run->error;
    // The starting balance makes repeated handlers visible: three of them would pay 10 each and
    // end at 35 instead of 15.
    rig.prefs().setInt("coin", 5);
    // Configured three times, as a first start does: the handlers are there once.
    for (int i = 0; i < 3; ++i) Ads::Config(rig.world());
    Ads::RewardVideo(rig.world());
    // Waits for a rewarded ad to close, since another kind of card may close first. The empty
    // check must precede back(), and the limit of 12 leaves ample room for a 3 second video.
    ASSERT_TRUE(rig.run->until([&] { return !rig.run->ads("close").empty() && rig.run->ads("close").back()["kind"] == "rewarded"; }, 12));
    EXPECT_EQ(rig.prefs().getInt("coin"), c.coins);
    // The video came with its pop-ups, in order, and lasted its time.
    std::vector<std::string> steps;
    double shown = 0, ended = 0;
    for (Json& e : rig.run->trace())
      if (e["ev"] == "ad" && e["kind"] == "rewarded") {
        steps.push_back(e["step"]);
        if (e["step"] == "show") shown = e["t"];
        if (e["step"] == "post_popup") ended = e["t"];
      }
    EXPECT_EQ(steps, (std::vector<std::string>{"pre_popup", "show", "post_popup", "close"}));
    // The 3 seconds are those adsFile gives the reward zone, measured from the show to the pop-up
    // that follows it.
    EXPECT_NEAR(ended - shown, 3.0, 0.05);
    EXPECT_EQ(Ads::Ad, nullptr);  // the network let it expire on closing
  }
}

TEST(Ads, InterstitialsComeWithoutPopupsAndAnUnfilledOneFallsBackToTheLocalCard) {
  for (bool filled : {true, false}) {
    SCOPED_TRACE(filled ? "filled" : "unfilled");
    // The flag reaches the menu zone's fill, which is the zone Interstitial asks for.
    AdRig rig(std::string("interstitial-") + (filled ? "filled" : "unfilled"), adsFile(filled, 10, true, Constants::Reward));
    ASSERT_TRUE(rig.start()) << rig.run->error;
    Ads::Config(rig.world());
    rig.run->seconds(2.5);  // the splash card has gone
    Ads::Interstitial(rig.world());
    rig.run->frames(2);
    auto asked = rig.run->ads("request");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["zone"], Constants::MenuZoneID);
    EXPECT_EQ(asked[0]["prePopup"], false);
    EXPECT_EQ(asked[0]["postPopup"], false);
    auto shows = rig.run->ads("show");
    ASSERT_EQ(shows.size(), 2u);  // the splash, then this one
    // A filled request is shown by the house network; an unfilled one still produces a show, from
    // the local network and on the same card panel.
    EXPECT_EQ(shows[1]["network"], filled ? "house" : "local");
    EXPECT_EQ(shows[1]["kind"], "interstitial");
    EXPECT_TRUE(rig.run->shown("AdCard(Clone)/Panel"));
    if (filled) {
      ASSERT_NE(Ads::Ad, nullptr);
      EXPECT_EQ(Ads::Ad->zone, Constants::MenuZoneID);
    }
    EXPECT_TRUE(rig.run->ads("pre_popup").empty());
    // Longer than the 2 seconds adsFile gives the menu ad, so the card's time has run out.
    rig.run->seconds(3.5);
    EXPECT_EQ(rig.world().findObject("AdCard(Clone)"), nullptr);  // closed itself headless
    EXPECT_EQ(Ads::Ad, nullptr);
  }
}

TEST(Ads, TheInGameZoneIsAskedForByItsOwnRequest) {
  AdRig rig("game-zone", adsFile(true, 10, true, Constants::Reward));
  ASSERT_TRUE(rig.start()) << rig.run->error;
  Ads::Config(rig.world());
  Ads::InterstitialGame(rig.world());
  rig.run->frames(2);
  auto asked = rig.run->ads("request");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["zone"], Constants::GameIntestiial);
  // The fill comes although adsFile lists no such zone: the default block, with fill true, answers
  // for it.
  EXPECT_EQ(rig.run->ads("fill").size(), 1u);
}

}  // namespace
}  // namespace zirna::test

/*
 * Connects the game to its main ad network, with a second one to fall back on. Config sets up the
 * main network and adds the handlers that act on later requests, so it has to run before them. A
 * request returns at once: when the ad arrives a handler shows it, and when the request fails a
 * handler turns to the second network. The consent answer goes to both networks and into the
 * preferences, where the next Config reads it. Each service is looked up when needed, and its part
 * is skipped if the World has none.
 */
#include "boot/Ads.h"

#include <chrono>

#include "boot/Constants.h"
#include "frame/Vocabulary.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/AppServices.h"
#include "platform/services/FallbackAdNetwork.h"

namespace zirna {

namespace {
// Who the handlers were added for: the game's advertising, once.
const char kHandlersOwner = 0;
}  // namespace

void Ads::Config(World& world) {
  Constants::Load(world);
  // Done before the main network is looked up, so the splash is shown even when there is none.
  if (auto* second = world.service<FallbackAdNetwork>()) second->showSplash();
  auto* net = world.service<InterstitialAdNetwork>();
  if (!net) return;
  auto* prefs = world.service<PrefsStore>();
  // An empty string means no stored answer, whether the preferences, the key or its value is
  // missing.
  std::string consent = prefs && prefs->hasKey(vocab::kPrefGdpr) ? prefs->getString(vocab::kPrefGdpr) : "";
  AdAppOptions options;
  options.orientation = AdOrientation::Landscape;
  if (consent.empty()) {
    options.gdprConsent = "1";
  } else {
    options.gdprConsent = consent;
    auto* app = world.service<AppServices>();
    if (app && app->systemLanguage() == "English") options.gdprRequired = true;
  }
  net->configure(Constants::appID, options, {Constants::MenuZoneID, Constants::GameIntestiial, Constants::Reward});

  // The handlers run after Config has returned and keep this pointer and net, so both objects must
  // outlive them.
  World* w = &world;
  InterstitialHandlers h;
  h.adAvailable = [net](const AdRef& ad) {
    Ad = ad;
    net->show(ad);
  };
  // Only this general failure brings up the second network. The per-zone one below does nothing,
  // so a failure reported both ways still shows one fallback ad.
  h.requestFailed = [w] { Brevlo_(*w); };
  h.requestFailedForZone = [](const std::string&) {};
  h.adOpened = [](const AdRef&) {};
  h.adClosed = [](const AdRef&) {};
  h.adExpiring = [](const AdRef&) { Ad = nullptr; };
  h.iapPrompt = [](const AdRef&, const std::string&, int) {};
  h.customMessage = [](int, const std::string&) {};
  h.reward = [w](const std::string& zone, bool success, const std::string&, int amount) {
    // Coins are paid only for a successful view in the reward zone. With 40 coins stored and an
    // amount of 5 the new total is 45; a missing total counts as 0.
    if (zone != Constants::Reward || !success) return;
    if (auto* p = w->service<PrefsStore>()) p->setInt(vocab::kPrefCoin, p->getInt(vocab::kPrefCoin, 0) + amount);
  };
  net->addHandlers(&kHandlersOwner, std::move(h));
}

void Ads::Request(World& world, const std::string& zone, bool popups) {
  auto* net = world.service<InterstitialAdNetwork>();
  // With no main network no handler will run either, so the request ends here without a fallback
  // ad.
  if (!net) return;
  AdOptions o;
  o.showPrePopup = popups;
  o.showPostPopup = popups;
  net->requestInterstitial(zone, o);
}

void Ads::Interstitial(World& world) { Request(world, Constants::MenuZoneID, false); }
void Ads::InterstitialGame(World& world) { Request(world, Constants::GameIntestiial, false); }
void Ads::RewardVideo(World& world) { Request(world, Constants::Reward, true); }

void Ads::Consent(World& world, bool given) {
  using namespace std::chrono;
  const int64_t stamp = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  if (auto* second = world.service<FallbackAdNetwork>()) second->setUserConsent("pas", given, stamp);
  if (auto* net = world.service<InterstitialAdNetwork>()) {
    AdAppOptions options;  // all orientations
    options.gdprConsent = given ? "1" : "0";
    net->setAppOptions(options);
  }
  // Stored in the same "1" or "0" form that Config passes on as gdprConsent. Without a preferences
  // store the answer holds for the networks now but is not kept.
  if (auto* p = world.service<PrefsStore>()) p->setString(vocab::kPrefGdpr, given ? "1" : "0");
}

void Ads::YesGDPR(World& world) { Consent(world, true); }
void Ads::NoGDPR(World& world) { Consent(world, false); }

void Ads::Brevlo_(World& world) {
  if (auto* second = world.service<FallbackAdNetwork>()) second->showDefaultInterstitial(true, "");
}

}  // namespace zirna

#pragma once
// The game's advertising: configures the two ad networks with the
// player's consent, asks for the menu and in-game interstitials and the
// rewarded video, records consent, and credits "coin" when a rewarded
// video has been watched. The second network shows a splash at
// configuration and stands in with its own interstitial when the first
// cannot fill a request. All of it is shared; the world is where the
// networks and the settings store live.
#include "platform/services/InterstitialAdNetwork.h"

namespace zirna {

class World;

class Ads {
 public:
  // The interstitial last delivered; none once the network lets it expire.
  static inline AdRef Ad;

  // Splash, configuration with the stored consent, and the nine event
  // handlers (added once for the whole run, so a reward is credited once).
  static void Config(World& world);
  static void Interstitial(World& world);
  static void InterstitialGame(World& world);
  static void RewardVideo(World& world);
  static void YesGDPR(World& world);
  static void NoGDPR(World& world);
  static void Brevlo_(World& world);

 private:
  static void Request(World& world, const std::string& zone, bool popups);
  static void Consent(World& world, bool given);
};

}  // namespace zirna

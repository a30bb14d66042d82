#pragma once
// The second ad network, run on the device with nothing to fetch: its
// splash and its default interstitial are cards shipped in the assets
// (assets/ads/local.json), and consent is recorded with its time stamp.
// Like the networks it stands in for, it shows its splash once per run of
// the game, however often it is asked.
#include <cstdint>
#include <string>

#include "platform/core/System.h"
#include "platform/services/FallbackAdNetwork.h"
#include "platform/services/InterstitialAdNetwork.h"

namespace zirna {

class World;

class LocalAdNetwork : public System, public FallbackAdNetwork {
 public:
  explicit LocalAdNetwork(World& world);

  void showSplash() override;
  void showDefaultInterstitial(bool automatic, const std::string& tag) override;
  void setUserConsent(const std::string& consentType, bool given, int64_t timestampMs) override;

  // The last consent recorded.
  const std::string& consentType() const { return consentType_; }
  bool consentGiven() const { return consentGiven_; }
  int64_t consentTime() const { return consentTime_; }
  int interstitialsShown() const { return interstitials_; }

 private:
  void load();
  void present(const char* kind, const AdInfo& ad);
  World& world_;
  AdInfo splash_, interstitial_;
  bool splashShown_ = false;
  int interstitials_ = 0;
  std::string consentType_;
  bool consentGiven_ = false;
  int64_t consentTime_ = 0;
};

}  // namespace zirna

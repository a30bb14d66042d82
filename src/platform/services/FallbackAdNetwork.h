#pragma once
// What the game asks of its second ad network: a splash ad at start, its
// default interstitial when the first network cannot fill a request, and
// the player's consent with the moment it was given.
#include <cstdint>
#include <string>

namespace zirna {

class FallbackAdNetwork {
 public:
  virtual ~FallbackAdNetwork() = default;
  virtual void showSplash() = 0;
  // `automatic`: the network picks the ad kind; `tag` may be empty.
  virtual void showDefaultInterstitial(bool automatic, const std::string& tag) = 0;
  virtual void setUserConsent(const std::string& consentType, bool given, int64_t timestampMs) = 0;
};

}  // namespace zirna

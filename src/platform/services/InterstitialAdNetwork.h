#pragma once
// What the game asks of the network that serves its full-screen ads by
// zone: configuration with the application's identifier, options and
// zones; interstitial requests; showing a delivered ad; new application
// options. Its events reach the handlers added to it, on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zirna {

enum class AdOrientation { Portrait, Landscape, All };

struct AdAppOptions {
  AdOrientation orientation = AdOrientation::All;  // a new record allows all
  std::string gdprConsent;                          // "1", "0", or empty
  bool gdprRequired = false;                        // GDPR applies
};

struct AdOptions {
  bool showPrePopup = false;   // the network's confirmation before the ad
  bool showPostPopup = false;  // its result after it
};

struct AdInfo {
  std::string id;
  std::string zone;
  std::string title;
  std::string text;
  double seconds = 5.0;
  bool prePopup = false;
  bool postPopup = false;
  bool rewarded = false;  // asked for with the pre-ad pop-up: a rewarded video
};
using AdRef = std::shared_ptr<const AdInfo>;

// One registration of the network's events.
struct InterstitialHandlers {
  std::function<void(const AdRef&)> adAvailable;
  std::function<void()> requestFailed;
  std::function<void(const std::string& zone)> requestFailedForZone;
  std::function<void(const AdRef&)> adOpened;
  std::function<void(const AdRef&)> adClosed;
  std::function<void(const AdRef&)> adExpiring;
  std::function<void(const AdRef&, const std::string& productId, int engagement)> iapPrompt;
  std::function<void(int type, const std::string& message)> customMessage;
  std::function<void(const std::string& zone, bool success, const std::string& name, int amount)> reward;
};

class InterstitialAdNetwork {
 public:
  virtual ~InterstitialAdNetwork() = default;

  virtual void configure(const std::string& appId, const AdAppOptions& options, const std::vector<std::string>& zones) = 0;
  // Returns at once; the ad arrives through `adAvailable`, or `requestFailed` tells it cannot.
  virtual void requestInterstitial(const std::string& zone, const AdOptions& options) = 0;
  virtual void show(const AdRef& ad) = 0;
  virtual void setAppOptions(const AdAppOptions& options) = 0;

  // Adds a set of handlers once per owner; false (and nothing added) when the owner has a set.
  bool addHandlers(const void* owner, InterstitialHandlers handlers);
  size_t handlerCount() const { return handlers_.size(); }

 protected:
  // Calls the event on every registration, in the order they were added.
  template <class M, class... A>
  void emit(M InterstitialHandlers::*event, const A&... args) {
    auto hs = handlers_;
    for (auto& [owner, h] : hs)
      if (h.*event) (h.*event)(args...);
  }

 private:
  std::vector<std::pair<const void*, InterstitialHandlers>> handlers_;
};

}  // namespace zirna

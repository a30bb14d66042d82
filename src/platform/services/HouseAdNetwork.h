#pragma once
// Our own interstitial ad network: asks the services server for an ad by
// zone (the server decides whether it fills), shows it on the presenter's
// card, and for a rewarded video (asked for with the pre-ad pop-up)
// reports the finished view to the server, whose answer is the reward.
// Requests go out on worker threads; every event reaches the handlers at
// the start of a frame on the main thread.
#include <string>
#include <vector>

#include "platform/core/System.h"
#include "platform/net/WorkerJobs.h"
#include "platform/services/InterstitialAdNetwork.h"

namespace zirna {

class World;

class HouseAdNetwork : public System, public InterstitialAdNetwork {
 public:
  // `baseUrl`: the server's address ("http://127.0.0.1:8790"); empty: no request can be filled.
  HouseAdNetwork(World& world, std::string baseUrl, double timeoutSeconds);

  void configure(const std::string& appId, const AdAppOptions& options, const std::vector<std::string>& zones) override;
  void requestInterstitial(const std::string& zone, const AdOptions& options) override;
  void show(const AdRef& ad) override;
  void setAppOptions(const AdAppOptions& options) override;

  const AdAppOptions& appOptions() const { return options_; }
  const std::string& appId() const { return appId_; }
  const std::vector<std::string>& zones() const { return zones_; }

  // Answers are taken up at the start of the frame after they came, or,
  // when awaited, at the start of the frame after the request.
  void setAwaitAnswers(bool on) { jobs_.setAwait(on); }
  void frameStart() override { jobs_.poll(); }

 private:
  void traceOptions(const char* step);
  void failed(const std::string& zone, const std::string& why);

  World& world_;
  std::string base_;
  double timeout_;
  WorkerJobs jobs_;
  std::string appId_;
  AdAppOptions options_;
  std::vector<std::string> zones_;
  bool configured_ = false;
};

}  // namespace zirna

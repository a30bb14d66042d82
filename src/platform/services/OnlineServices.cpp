/*
 * Builds the network-facing services in one pass, adds them to the world as systems and provides
 * each under the type that callers look up. The two ad networks are provided under their
 * interfaces, so callers need not know the concrete classes. A URL from the settings wins over the
 * one derived from the default base, and one timeout is shared by the settings client, the house
 * network and the feedback package.
 */
#include "platform/services/OnlineServices.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/net/RemoteSettings.h"
#include "platform/services/AdPresenter.h"
#include "platform/services/AppServices.h"
#include "platform/services/FeedbackPackage.h"
#include "platform/services/HouseAdNetwork.h"
#include "platform/services/LocalAdNetwork.h"

namespace zirna {

void installOnlineServices(World& world, AppServices& app, const std::filesystem::path& dataDir, bool headless) {
  const std::string base = kDefaultServicesUrl;
  const double timeout = app.numberSetting("netTimeout", 5.0, 0.1, 120.0);

  // The world takes ownership; the raw pointer is kept only to finish the setup and to provide the
  // service.
  auto* remote = static_cast<RemoteSettings*>(
      &world.addSystem(std::make_unique<RemoteSettings>(world, app.setting("remoteSettingsUrl", base + "/settings"), timeout)));
  remote->setAwaitAnswers(headless);
  world.provide<RemoteSettings>(remote);

  world.addSystem(std::make_unique<AdPresenter>(world, headless));
  world.provide<AdPresenter>(world.system<AdPresenter>());
  auto* house = static_cast<HouseAdNetwork*>(
      &world.addSystem(std::make_unique<HouseAdNetwork>(world, app.setting("adServerUrl", base), timeout)));
  house->setAwaitAnswers(headless);
  world.provide<InterstitialAdNetwork>(house);
  auto* local = static_cast<LocalAdNetwork*>(&world.addSystem(std::make_unique<LocalAdNetwork>(world)));
  world.provide<FallbackAdNetwork>(local);

  FeedbackSettings fs;
  fs.url = app.setting("feedbackUrl", base + "/feedback");
  // getenv() gives null for an unset variable, from which a std::string must not be built.
  const char* token = std::getenv("ZIRNA_FEEDBACK_TOKEN");
  fs.token = token ? token : "";
  fs.timeoutSeconds = timeout;
  fs.retrySeconds = app.numberSetting("feedbackRetrySeconds", 5.0, 0.05, 3600.0);
  auto* feedback = static_cast<FeedbackPackage*>(&world.addSystem(
      std::make_unique<FeedbackPackage>(dataDir, fs, [&world](const std::string& line) { world.log(line); })));
  world.provide<FeedbackPackage>(feedback);
}

}  // namespace zirna

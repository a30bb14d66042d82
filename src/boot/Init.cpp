/*
 * Runs the boot as a chain of sequences: onStart starts Config, which probes the network, requests
 * the remote switches and hands over to L or SuccessLoad, and each of these ends by loading a
 * scene. The switches arrive through a callback that writes updatedServer, and Config polls that
 * field once per frame. A failed probe ends the chain with the no-network panel up, until Retry
 * starts Config again.
 */
#include "boot/Init.h"

#include <cmath>

#include "boot/Ads.h"
#include "boot/Krothable.h"
#include "boot/ZirnChanger.h"
#include "frame/Vocabulary.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RemoteSettings.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/scene/Resources.h"
#include "platform/services/AppServices.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/UiImage.h"

namespace zirna {

namespace {

const Name kConfig{"Config"};
const Name kL{"L"};
const Name kSuccessLoad{"SuccessLoad"};
// Who the switches handler was added for: the boot, once for the whole run.
const char kReportOwner = 0;
// Serves as both the cap on the body requested and the length of the text returned, so the copied
// body fits the buffer.
constexpr size_t kProbeChars = 80;

}  // namespace

void Init::onCreate() {
  if (auto* app = world().service<AppServices>()) app->setTargetFrameRate(60);
}

void Init::onStart() {
  // Set before the sequence starts, because the switches handler finds its controller through this
  // reference and not through a captured pointer.
  current_ = this;
  startSequence(kConfig);
}

std::string Init::GetHtmlFromUri(const std::string& resource, double timeoutSeconds) {
  HttpRequest req;
  req.url = resource;
  req.timeoutSeconds = timeoutSeconds;
  req.maxBody = kProbeChars;
  HttpResponse r = HttpClient::get(req);
  if (r.status < 200 || r.status > 298) return "";
  std::string buf(kProbeChars, '\0');
  // Overwrites the front of the buffer and leaves NULs behind it: a 30-character body is followed
  // by 50 NULs. Even an empty body gives 80 characters, so an empty result means the status was
  // refused, not that the page was blank.
  buf.replace(0, r.body.size(), r.body);
  return buf;
}

std::string Init::GetHtmlFromUri(const std::string& resource) {
  auto* app = world().service<AppServices>();
  double timeout = app ? app->numberSetting("probeTimeout", 5.0, 0.1, 120.0) : 5.0;
  std::string html = GetHtmlFromUri(resource, timeout);
  if (TraceSink* t = world().trace()) t->event("probe", nlohmann::ordered_json{{"connected", !html.empty()}});
  return html;
}

Seq Init::Config() {
  Ads::Config(world());
  auto* app = world().service<AppServices>();
  std::string probe = app ? app->setting("probeUrl", std::string(kDefaultServicesUrl) + "/") : "";
  if (GetHtmlFromUri(probe).empty()) {
    FailedInternet->setActive(true);
    co_return;
  }
  Zirnabke = ZirnabkeDef;
  Universal = UniversalDef;
  // Cleared before the fetch, so that after a retry the wait below cannot end on the answer of an
  // earlier run.
  updatedServer = 0;
  if (auto* remote = world().service<RemoteSettings>()) {
    // Added once: the handler reaches whichever boot controller is running.
    remote->addCompleted(&kReportOwner, [](bool fresh, bool changed, int status) {
      if (Init* boot = current_.get()) boot->RemoteSettingsUpdateCompleted(fresh, changed, status);
    });
    remote->fetch();
  } else {
    updatedServer = 2;
  }
  // The two seconds are a minimum. A report after half a second is acted on at two seconds, while
  // one after five seconds is acted on when it comes, by the frame loop below.
  co_await waitSeconds(2.0f);
  while (updatedServer == 0) co_await nextFrame();
  if (updatedServer == 1) {
    // The sequence and its name are chosen by the same switch and must stay paired, since
    // sequences are also stopped by name.
    startSequence(Universal ? L() : SuccessLoad(), Universal ? kL : kSuccessLoad);
    co_return;
  }
  // The report failed: the switches stay at their defaults and the boot
  // goes on to the menu rather than staying on this screen.
  if (FailedInternet && FailedInternet->activeInHierarchy()) FailedInternet->setActive(false);
  startSequence(SuccessLoad(), kSuccessLoad);
}

void Init::RemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool /*settingsChanged*/, int serverResponse) {
  auto* remote = world().service<RemoteSettings>();
  // All three conditions are needed: a 200 answer whose values did not come fresh from the server
  // counts as a failed report and leaves the switches as they were.
  if (serverResponse == 200 && wasUpdatedFromServer && remote) {
    world().log("inti was complete!");
    updatedServer = 1;
    Zirnabke = remote->getBool("Zirnabke");
    Universal = remote->getBool("Universal");
    // The enemy-look and night-theme components read their own static copies as they are created,
    // so these must be set before the scenes that hold them load.
    ZirnChanger::zirnabke = Zirnabke;
    Krothable::krothabke = remote->getBool("Krothabke");
  } else {
    updatedServer = 2;
  }
}

Seq Init::L() {
  if (FailedInternet && FailedInternet->activeInHierarchy()) FailedInternet->setActive(false);
  co_await waitSeconds(1.0f);
  world().loadScene(vocab::kSceneReducedSandbox);
}

Seq Init::SuccessLoad() {
  auto* prefs = world().service<PrefsStore>();
  // The presence of the key decides, not its value: a stored "0" is an answer too, and the player
  // is not asked again.
  if (prefs && prefs->hasKey(vocab::kPrefGdpr)) {
    Ads::Config(world());
  } else {
    // The panels are shown one after the other, and each wait ends only when something else
    // deactivates the panel. GDPRConsent stores the answer but does not close it.
    internetNotif->setActive(true);
    while (internetNotif->activeInHierarchy()) co_await nextFrame();
    gdpr->setActive(true);
    while (gdpr->activeInHierarchy()) co_await nextFrame();
  }
  if (GameObject* frame = bar->gameObject().parent()) frame->setActive(true);
  bar->fillAmount = std::clamp(loadProgress, 0.0f, 1.0f);
  auto request = world().resources().loadAsync(vocab::kSoundBank);
  while (!request->isDone()) {
    // The field holds whole percent and the bar takes a fraction: progress 0.456 gives 45 here and
    // 0.456 on the bar.
    loadProgress = std::trunc(request->progress() * 100.0f);
    bar->fillAmount = request->progress();
    bar->crossFadeColor(Vec4(1.0f, 1.0f, 0.0f, 1.0f), 3.0f, false, false);
    co_await nextFrame();
  }
  // A bank that failed to load is skipped, and the menu opens all the same.
  if (GameObject* bank = request->asset()) world().instantiate(*bank);
  world().loadScene(vocab::kSceneMenu);
}

void Init::GDPRConsent(std::string yayNay) {
  // Stored before the ads are configured again, because that configuration reads the stored
  // consent.
  if (auto* prefs = world().service<PrefsStore>()) prefs->setString(vocab::kPrefGdpr, yayNay);
  Ads::Config(world());
}

void Init::Q() {
  Ads::Interstitial(world());
  if (auto* app = world().service<AppServices>()) app->quit();
}

void Init::Retry() {
  if (FailedInternet) FailedInternet->setActive(false);
  // Stops a Config that may still be running, so that two of them never wait on the same
  // updatedServer.
  stopSequence(kConfig);
  startSequence(kConfig);
}

void Init::registerClass(ClassRegistry& r) {
  r.add<Init>("Init")
      .field("bar", &Init::bar)
      .field("FailedInternet", &Init::FailedInternet)
      .field("gdpr", &Init::gdpr)
      .field("internetNotif", &Init::internetNotif)
      .field("loadProgress", &Init::loadProgress)
      .field("updatedServer", &Init::updatedServer)
      .op<&Init::Config>("Config")
      .op<&Init::L>("L")
      .op<&Init::SuccessLoad>("SuccessLoad")
      .op<&Init::GDPRConsent>("GDPRConsent")
      .op<&Init::Q>("Q")
      .op<&Init::Retry>("Retry");
  r.addStatic("Init.Universal", &Init::Universal);
  r.addStatic("Init.Zirnabke", &Init::Zirnabke);
}

}  // namespace zirna

/*
 * Fetches interstitial and rewarded ads from a server over HTTP and tells the listeners each
 * outcome through emit. configure() has to come first, as a request is filled only for a zone it
 * listed. requestInterstitial posts from a worker job, and the function that job returns checks
 * the answer and ends in adAvailable or in failed(). show() wraps the ad in an AdShow, whose
 * callbacks emit the opened, reward and closed events while AdPresenter runs the display.
 */
#include "platform/services/HouseAdNetwork.h"

#include <algorithm>

#include "platform/core/JsonReader.h"
#include "platform/core/World.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AdPresenter.h"

namespace zirna {

namespace {

using Json = nlohmann::ordered_json;

const char* orientationName(AdOrientation o) {
  switch (o) {
    case AdOrientation::Portrait: return "portrait";
    case AdOrientation::Landscape: return "landscape";
    case AdOrientation::All: return "all";
  }
  return "all";
}

// A server answer as JSON, or null when it is not.
Json answer(const HttpResponse& r) {
  Json j;
  std::string what;
  size_t at = 0;
  if (r.status != 200 || !JsonReader::parse(r.body, j, what, at, JsonLimits{8, 16 * 1024})) return nullptr;
  return j;
}

// contains() goes first because reading a missing key of a const JSON object is undefined; it is
// also false when j is no object. max counts bytes, not characters.
bool text(const Json& j, const char* k, size_t max) {
  return j.contains(k) && j[k].is_string() && j[k].get_ref<const std::string&>().size() <= max;
}

}  // namespace

// Trailing slashes go, since the paths appended later begin with one: "server//" becomes "server".
// An address of slashes alone ends up empty, and requests then fail for want of an address.
HouseAdNetwork::HouseAdNetwork(World& world, std::string baseUrl, double timeoutSeconds)
    : world_(world), base_(std::move(baseUrl)), timeout_(timeoutSeconds) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

void HouseAdNetwork::traceOptions(const char* step) {
  TraceSink* t = world_.trace();
  if (!t) return;
  Json f{{"step", step}, {"network", "house"}, {"orientation", orientationName(options_.orientation)},
         {"consent", options_.gdprConsent}, {"gdprApplies", options_.gdprRequired}};
  // Compared as a std::string because == on two char pointers would compare addresses. The app and
  // zones are traced only here, as setAppOptions leaves them unchanged.
  if (std::string(step) == "configure") {
    f["app"] = appId_;
    f["zones"] = zones_;
  }
  t->event("ad", std::move(f));
}

void HouseAdNetwork::configure(const std::string& appId, const AdAppOptions& options, const std::vector<std::string>& zones) {
  appId_ = appId;
  options_ = options;
  zones_ = zones;
  configured_ = true;
  traceOptions("configure");
}

void HouseAdNetwork::setAppOptions(const AdAppOptions& options) {
  options_ = options;
  traceOptions("options");
}

// Listeners get two events for one failure, first the general one and then the one naming the
// zone.
void HouseAdNetwork::failed(const std::string& zone, const std::string& why) {
  if (TraceSink* t = world_.trace()) t->event("ad", Json{{"step", "no_fill"}, {"network", "house"}, {"zone", zone}, {"why", why}});
  emit(&InterstitialHandlers::requestFailed);
  emit(&InterstitialHandlers::requestFailedForZone, zone);
}

void HouseAdNetwork::requestInterstitial(const std::string& zone, const AdOptions& options) {
  if (TraceSink* t = world_.trace())
    t->event("ad", Json{{"step", "request"}, {"network", "house"}, {"zone", zone}, {"prePopup", options.showPrePopup},
                        {"postPopup", options.showPostPopup}});
  if (!configured_ || std::find(zones_.begin(), zones_.end(), zone) == zones_.end() || base_.empty()) {
    // With several causes the first in this order is reported: not configured, no address, unknown
    // zone.
    std::string why = !configured_ ? "not configured" : base_.empty() ? "no ad server address" : "zone not configured";
    // Reported on a later frame, as an answer from the server would be.
    jobs_.run([this, zone, why]() -> WorkerJobs::Then { return [this, zone, why] { failed(zone, why); }; });
    return;
  }
  HttpRequest req;
  req.url = base_ + "/ads/request";
  req.timeoutSeconds = timeout_;
  req.maxBody = 16 * 1024;
  std::string body = Json{{"zone", zone}, {"app", appId_}}.dump();
  // The job outlives this call, so zone and options are captured by copy. The outer part works on
  // its copies alone; whatever touches this object's state waits for the function it returns.
  jobs_.run([this, req, body, zone, options]() -> WorkerJobs::Then {
    HttpResponse r = HttpClient::post(req, body);
    return [this, r, zone, options] {
      Json j = answer(r);
      if (j.is_null() || !j.is_object() || !j.contains("fill") || !j["fill"].is_boolean()) {
        // Status 0 means that no HTTP answer came, so the transport's error text is the reason
        // given.
        failed(zone, r.status == 0 ? r.error : "bad answer (status " + std::to_string(r.status) + ")");
        return;
      }
      if (!j["fill"].get<bool>()) {
        failed(zone, "no fill");
        return;
      }
      // The two branches make a temporary that the reference keeps alive. A missing "ad" becomes
      // JSON null and fails the object test below.
      const Json& a = j.contains("ad") ? j["ad"] : Json();
      // Types are tested before values are read, because the JSON conversions throw on a wrong
      // type. Both 0 and 600 seconds are accepted.
      if (!a.is_object() || !text(a, "id", 64) || !text(a, "title", 200) || !a.contains("seconds") ||
          !a["seconds"].is_number() || !(a["seconds"].get<double>() >= 0 && a["seconds"].get<double>() <= 600)) {
        failed(zone, "bad ad in the answer");
        return;
      }
      auto ad = std::make_shared<AdInfo>();
      ad->id = a["id"];
      ad->zone = zone;
      ad->title = a["title"];
      // The text is optional: when missing, not a string or over 400 bytes it becomes empty, and
      // the ad is still used.
      ad->text = text(a, "text", 400) ? a["text"].get<std::string>() : "";
      ad->seconds = a["seconds"].get<double>();
      ad->prePopup = options.showPrePopup;
      ad->postPopup = options.showPostPopup;
      // Whether an ad is rewarded follows from the request's pre-pop-up option, not from the
      // server's answer; show() decides by it whether a reward is asked for.
      ad->rewarded = options.showPrePopup;
      if (TraceSink* t = world_.trace())
        t->event("ad", Json{{"step", "fill"}, {"network", "house"}, {"zone", zone}, {"id", ad->id}});
      emit(&InterstitialHandlers::adAvailable, AdRef(ad));
    };
  });
}

void HouseAdNetwork::show(const AdRef& ad) {
  auto* presenter = world_.system<AdPresenter>();
  // Without an ad or a presenter nothing is shown, and no opened or closed event follows.
  if (!ad || !presenter) return;
  AdShow s;
  s.network = "house";
  s.kind = ad->rewarded ? "rewarded" : "interstitial";
  s.ad = *ad;
  s.prePopup = ad->prePopup;
  s.postPopup = ad->postPopup;
  // The callbacks hold the ad by shared reference, which keeps it alive until the presenter lets
  // go of them.
  s.opened = [this, ad] { emit(&InterstitialHandlers::adOpened, ad); };
  if (ad->rewarded) {
    // Runs when the ad has played to its end. The result pop-up's text depends on the server, so
    // post travels with the job, and both outcomes below call it once.
    s.watched = [this, ad](std::function<void(const std::string&)> post) {
      HttpRequest req;
      req.url = base_ + "/ads/reward";
      req.timeoutSeconds = timeout_;
      req.maxBody = 16 * 1024;
      std::string body = Json{{"zone", ad->zone}, {"ad", ad->id}}.dump();
      jobs_.run([this, req, body, ad, post]() -> WorkerJobs::Then {
        HttpResponse r = HttpClient::post(req, body);
        return [this, r, ad, post] {
          Json j = answer(r);
          // Every field is checked before any is read, so a partly valid answer gives no reward
          // event at all.
          bool good = j.is_object() && text(j, "zone", 64) && j.contains("success") && j["success"].is_boolean() &&
                      text(j, "name", 64) && j.contains("amount") && j["amount"].is_number_integer();
          if (!good) {
            if (TraceSink* t = world_.trace())
              t->event("ad", Json{{"step", "reward_lost"}, {"network", "house"}, {"zone", ad->zone}, {"id", ad->id}});
            post("The reward could not be confirmed.");
            return;
          }
          std::string zone = j["zone"], name = j["name"];
          bool success = j["success"];
          long long amount = j["amount"];
          // An amount out of range counts as 0: 2000000 is traced, emitted and shown as 0. The
          // limit also keeps the cast to int below from overflowing.
          if (amount < 0 || amount > 1000000) amount = 0;
          if (TraceSink* t = world_.trace())
            t->event("ad", Json{{"step", "reward"}, {"network", "house"}, {"zone", zone}, {"id", ad->id}, {"success", success},
                                {"name", name}, {"amount", amount}});
          // Emitted before post(), so listeners have the reward before the pop-up gets its text.
          emit(&InterstitialHandlers::reward, zone, success, name, static_cast<int>(amount));
          post(success ? "You earned " + std::to_string(amount) + " " + name + "." : "No reward this time.");
        };
      });
    };
  }
  // The completion flag is ignored: the ad is reported closed and then expiring, whether or not it
  // was watched to the end.
  s.closed = [this, ad](bool) {
    emit(&InterstitialHandlers::adClosed, ad);
    emit(&InterstitialHandlers::adExpiring, ad);
  };
  presenter->show(std::move(s));
}

}  // namespace zirna

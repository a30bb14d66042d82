/*
 * Presents a splash and an interstitial card through the world's AdPresenter, without asking any
 * server. The constructor fills both cards with built-in values, then lets the file in the assets
 * override them, either completely or not at all. The show calls write a trace event when a sink
 * is present and pass a copy of the card on. Consent is only stored and traced; it does not affect
 * what is shown.
 */
#include "platform/services/LocalAdNetwork.h"

#include <fstream>

#include "platform/core/JsonReader.h"
#include "platform/core/World.h"
#include "platform/scene/AssetLibrary.h"
#include "platform/services/AdPresenter.h"

namespace zirna {

namespace {

using Json = nlohmann::ordered_json;

// {"title": text, "text": text, "seconds": 0-60} into `ad`; false with `err` on a bad entry.
bool card(const Json& j, AdInfo& ad, const std::string& where, std::string& err) {
  // Fields are written as they are met, so `ad` may be half changed when false is returned; the
  // caller must pass a record it can throw away.
  if (!j.is_object()) {
    err = where + ": expected an object";
    return false;
  }
  for (const auto& [k, v] : j.items()) {
    // The size is in bytes, so 400 Cyrillic letters, two bytes each in UTF-8, are refused. An
    // unknown key, a wrong type and an overlong text all end in the same error below.
    if ((k == "title" || k == "text") && v.is_string() && v.get_ref<const std::string&>().size() <= 400) {
      (k == "title" ? ad.title : ad.text) = v.get<std::string>();
    } else if (k == "seconds" && v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 60) {
      ad.seconds = v.get<double>();
    } else {
      err = where + "/" + k + ": expected title, text (text) or seconds (0-60)";
      return false;
    }
  }
  return true;
}

}  // namespace

// The built-in cards must be set before load(), which starts from them: a field the file leaves
// out keeps its built-in value.
LocalAdNetwork::LocalAdNetwork(World& world) : world_(world) {
  splash_ = AdInfo{"local-splash", "", "ZIRNA", "A house you should not have entered.", 2.0};
  interstitial_ = AdInfo{"local-interstitial", "", "ZIRNA", "She hears every step.", 3.0};
  load();
}

void LocalAdNetwork::load() {
  const std::string path = world_.assets().root() + "/ads/local.json";
  if (!std::ifstream(path)) return;  // the built-in cards
  Json j;
  std::string err;
  if (!JsonReader::readFile(path, j, err, JsonLimits{8, 64 * 1024})) {
    world_.logError(err);
    return;
  }
  // Parse into copies, so that an error in the second card also leaves the first one as it was.
  AdInfo s = splash_, i = interstitial_;
  if (!j.is_object()) err = path + ": expected {\"splash\": CARD, \"interstitial\": CARD}";
  for (const auto& [k, v] : j.is_object() ? j.items() : Json::object().items()) {
    if (!err.empty()) break;
    if (k == "splash")
      card(v, s, path + ": /splash", err);
    else if (k == "interstitial")
      card(v, i, path + ": /interstitial", err);
    else
      err = path + ": /" + k + ": unknown key (splash, interstitial)";
  }
  if (!err.empty()) {
    world_.logError(err);
    return;
  }
  splash_ = s;
  interstitial_ = i;
}

void LocalAdNetwork::present(const char* kind, const AdInfo& ad) {
  auto* p = world_.system<AdPresenter>();
  if (!p) return;
  AdShow s;
  s.network = "local";
  s.kind = kind;
  s.ad = ad;
  p->show(std::move(s));
}

void LocalAdNetwork::showSplash() {
  if (TraceSink* t = world_.trace())
    t->event("ad", Json{{"step", "splash_request"}, {"network", "local"}, {"shown", !splashShown_}});
  if (splashShown_) return;
  // Set before presenting, so the single splash is used up even when the world has no presenter.
  splashShown_ = true;
  present("splash", splash_);
}

// Unlike the splash this has no once-only guard: each call counts and presents the card again.
void LocalAdNetwork::showDefaultInterstitial(bool automatic, const std::string& tag) {
  if (TraceSink* t = world_.trace())
    t->event("ad", Json{{"step", "fallback_request"}, {"network", "local"}, {"automatic", automatic}, {"tag", tag}});
  ++interstitials_;
  present("interstitial", interstitial_);
}

void LocalAdNetwork::setUserConsent(const std::string& consentType, bool given, int64_t timestampMs) {
  consentType_ = consentType;
  consentGiven_ = given;
  consentTime_ = timestampMs;
  if (TraceSink* t = world_.trace())
    t->event("ad", Json{{"step", "consent"}, {"network", "local"}, {"type", consentType}, {"given", given}});
}

}  // namespace zirna

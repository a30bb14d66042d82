/*
 * Fetches a flat JSON object of booleans over HTTP and serves them by key. fetch() starts a job
 * that does the blocking request and returns a second step, report(), which checks the answer,
 * replaces the values and calls the handlers. A failed fetch leaves the previous values in force.
 */
#include "platform/net/RemoteSettings.h"

#include "platform/core/JsonReader.h"
#include "platform/core/World.h"
#include "platform/net/HttpClient.h"

namespace zirna {

namespace {
constexpr size_t kMaxBody = 64 * 1024;
}

RemoteSettings::RemoteSettings(World& world, std::string url, double timeoutSeconds)
    : world_(world), url_(std::move(url)), timeout_(timeoutSeconds) {}

// One handler per owner: a second one is refused and the first stays.
bool RemoteSettings::addCompleted(const void* owner, Completed handler) {
  for (auto& [o, h] : handlers_)
    if (o == owner) return false;
  handlers_.emplace_back(owner, std::move(handler));
  return true;
}

bool RemoteSettings::getBool(const std::string& key, bool def) const {
  auto it = values_.find(key);
  return it == values_.end() ? def : it->second;
}

// All or nothing: one value that is not a boolean fails the whole answer and leaves `out` as it
// was.
bool RemoteSettings::parse(const std::string& body, std::map<std::string, bool>& out, std::string& err) {
  // An object of booleans is one level deep.
  nlohmann::ordered_json j;
  if (!JsonReader::parse(body, "the answer", j, err, JsonLimits{2, kMaxBody})) return false;
  if (!j.is_object()) {
    err = "expected a JSON object of booleans";
    return false;
  }
  std::map<std::string, bool> v;
  for (auto& [k, val] : j.items()) {
    if (!val.is_boolean()) {
      err = "\"" + k + "\": expected true or false";
      return false;
    }
    v[k] = val.get<bool>();
  }
  out = std::move(v);
  return true;
}

void RemoteSettings::fetch() {
  // A call made while a fetch is running is dropped, not queued.
  if (fetching()) return;
  HttpRequest req;
  req.url = url_;
  req.timeoutSeconds = timeout_;
  // One byte over the limit, so that report() can tell a body cut off at the cap from one of
  // exactly 65536 bytes.
  req.maxBody = kMaxBody + 1;
  // The request is captured by value because the job may outlive this call.
  jobs_.run([this, req]() -> WorkerJobs::Then {
    HttpResponse r = url_.empty() ? HttpResponse{0, "", "no remote settings address is configured"} : HttpClient::get(req);
    return [this, r] { report(r.status, r.body, r.error); };
  });
}

// With status 0 the transport error is kept as the message; any other status but 200 is reported
// by its number.
void RemoteSettings::report(long status, const std::string& body, const std::string& transportError) {
  bool fresh = false, changed = false;
  std::string err = transportError;
  if (status == 200) {
    std::map<std::string, bool> v;
    if (body.size() > kMaxBody) {
      err = "the answer is larger than 64 KB";
    } else if (parse(body, v, err)) {
      fresh = true;
      // Must be compared before the move. The same values again give fresh true and changed false.
      changed = v != values_;
      values_ = std::move(v);
    }
  } else if (status != 0) {
    err = "status " + std::to_string(status);
  }
  if (!fresh) world_.logError("remote settings " + url_ + ": " + err);
  if (TraceSink* t = world_.trace()) {
    nlohmann::ordered_json f{{"status", status}, {"fresh", fresh}, {"changed", changed}};
    t->event("remote_settings", std::move(f));
  }
  // Handlers may add handlers; walk a copy.
  auto hs = handlers_;
  // Runs after failures too, with fresh false. values_ is already up to date, so a handler can
  // call getBool.
  for (auto& [o, h] : hs) h(fresh, changed, static_cast<int>(status));
}

}  // namespace zirna

/*
 * Serves the game's network probe, remote settings, house ads and feedback over HTTP, with rewards
 * and feedback kept in a store. start must succeed before run: it checks the configured files,
 * opens the store, reads the tokens, registers the handlers and binds the port, and run then
 * serves until the server stops. The settings and ads files are read again on request, so edits
 * take effect without a restart. Handlers can run on several threads at once; the options and
 * tokens they share are set before listening begins.
 */
#include "services-server/ServicesServer.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/core/JsonReader.h"

namespace zirna::services {

namespace {

using Json = nlohmann::ordered_json;

bool readJsonFile(const std::string& path, Json& out, std::string& err) {
  return JsonReader::readFile(path, out, err, JsonLimits{64, 1024 * 1024});
}

// One zone's answer: {"fill", "seconds", "title", "text", "reward": {"amount", "success", "name", "zone"}}.
bool checkZone(const Json& z, const std::string& where, std::string& err) {
  if (!z.is_object()) {
    err = where + ": expected an object";
    return false;
  }
  // No key is required: an empty object passes, and the ad handlers fill in what is absent. A
  // misspelt key is an error, so it cannot silently fall back to such a default.
  for (const auto& [k, v] : z.items()) {
    bool ok = true;
    if (k == "fill") {
      ok = v.is_boolean();
    } else if (k == "seconds") {
      ok = v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 600;
    } else if (k == "title" || k == "text") {
      // The size is in bytes, so a text of two-byte UTF-8 letters may hold only 100 of them.
      ok = v.is_string() && v.get_ref<const std::string&>().size() <= 200;
    } else if (k == "reward") {
      ok = v.is_object();
      if (ok) {
        for (const auto& [rk, rv] : v.items()) {
          // The type test comes before the conversion, which would throw on text. 10.0 is refused
          // because it is not stored as an integer. The upper bound also lets the reward handler
          // keep the amount in an int.
          bool rok = (rk == "amount" && rv.is_number_integer() && rv.get<long long>() >= 0 && rv.get<long long>() <= 1000000) ||
                     (rk == "success" && rv.is_boolean()) || ((rk == "name" || rk == "zone") && rv.is_string());
          if (!rok) {
            err = where + "/reward/" + rk + ": expected amount (0-1000000), success (bool), name or zone (text)";
            return false;
          }
        }
      }
    } else {
      err = where + "/" + k + ": unknown key (fill, seconds, title, text, reward)";
      return false;
    }
    if (!ok) {
      err = where + "/" + k + ": " +
            (k == "fill" ? "expected true or false"
             : k == "seconds" ? "expected seconds from 0 to 600"
             : k == "reward" ? "expected an object"
                             : "expected a text of at most 200 characters");
      return false;
    }
  }
  return true;
}

// Ids of feedback entries: what the game's outbox makes (letters, digits, '-').
bool plainId(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  // The cast matters: std::isalnum has undefined behaviour for negative values, which a plain char
  // can have for non-ASCII bytes.
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
  return true;
}

// Differences are gathered with XOR and OR over the full length instead of stopping at the first
// one, so the time taken does not tell how many leading characters match. Texts of unequal length
// return at once.
bool sameToken(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char d = 0;
  for (size_t i = 0; i < a.size(); ++i) d |= static_cast<unsigned char>(a[i] ^ b[i]);
  return d == 0;
}

const char* kProbePage =
    "<!DOCTYPE html>\n<html><head><title>zirna services</title></head>\n"
    "<body><p>The game's services are up. This page answers the network probe.</p></body></html>\n";

// Used when no ads file is configured, and when the file has no "default" entry.
Json defaultZone() {
  return Json{{"fill", true},
              {"seconds", 5},
              {"title", "The House"},
              {"text", "Every door is locked. Find the keys."},
              {"reward", {{"name", "coin"}, {"amount", 10}, {"success", true}}}};
}

}  // namespace

ServicesServer::ServicesServer(ServerOptions options) : opts_(std::move(options)) {}

// An unset variable and an empty one both come back as an empty text, which the callers take as
// "not configured".
std::string ServicesServer::envToken(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void ServicesServer::logLine(const std::string& line) { std::cerr << "zirna-services: " << line << std::endl; }

void ServicesServer::reply(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

bool ServicesServer::authorized(const httplib::Request& req, const std::string& token) {
  // An unconfigured token refuses everyone; without this test a header with nothing after "Bearer
  // " would match it.
  if (token.empty()) return false;
  std::string h = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. It
  // is case-sensitive.
  if (h.rfind(prefix, 0) != 0) return false;
  return sameToken(h.substr(prefix.size()), token);
}

// Only the outer shape is checked; the members are passed to the client as they stand.
bool ServicesServer::readSettings(const std::string& path, Json& out, std::string& err) {
  if (!readJsonFile(path, out, err)) return false;
  if (!out.is_object()) {
    err = path + ": expected a JSON object of switches";
    return false;
  }
  return true;
}

// Errors carry the file and the place in it, for example "ads.json: /zones/hall/seconds: expected
// seconds from 0 to 600".
bool ServicesServer::readAds(const std::string& path, Json& out, std::string& err) {
  if (!readJsonFile(path, out, err)) return false;
  if (!out.is_object()) {
    err = path + ": expected a JSON object with \"default\" and \"zones\"";
    return false;
  }
  for (const auto& [k, v] : out.items()) {
    if (k == "default") {
      if (!checkZone(v, path + ": /default", err)) return false;
    } else if (k == "zones") {
      if (!v.is_object()) {
        err = path + ": /zones: expected an object of zones by identifier";
        return false;
      }
      for (const auto& [zk, zv] : v.items())
        if (!checkZone(zv, path + ": /zones/" + zk, err)) return false;
    } else {
      err = path + ": /" + k + ": unknown key (default, zones)";
      return false;
    }
  }
  return true;
}

bool ServicesServer::start(std::string& err) {
  // The parsed content is thrown away: these two reads only make a bad file stop the start instead
  // of surfacing at the first request.
  Json j;
  if (!opts_.settings.empty() && !readSettings(opts_.settings, j, err)) return false;
  if (!opts_.ads.empty() && !readAds(opts_.ads, j, err)) return false;
  if (!store_.open(opts_.db, err)) return false;
  feedbackToken_ = envToken("ZIRNA_FEEDBACK_TOKEN");
  adminToken_ = envToken("ZIRNA_ADMIN_TOKEN");
  if (feedbackToken_.empty()) logLine("ZIRNA_FEEDBACK_TOKEN is not set: the feedback intake refuses every entry");
  // The library answers a larger body with status 413 and no handler sees it; the error handler in
  // routes supplies the JSON text.
  http_.set_payload_max_length(opts_.maxBody);
  http_.set_read_timeout(10, 0);
  http_.set_write_timeout(10, 0);
  routes();
  // Both branches signal failure with a value below 1, so one test covers them. For port 0 the
  // system's choice ends up in port_, while opts_.port stays 0.
  if (opts_.port == 0) {
    port_ = http_.bind_to_any_port(opts_.host);
  } else {
    port_ = http_.bind_to_port(opts_.host, opts_.port) ? opts_.port : -1;
  }
  if (port_ <= 0) {
    err = "zirna-services: cannot listen on " + opts_.host + ":" + std::to_string(opts_.port);
    return false;
  }
  return true;
}

// Blocks while serving, on the socket that start has bound.
bool ServicesServer::run() { return http_.listen_after_bind(); }

void ServicesServer::routes() {
  http_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // This handler also runs for error statuses set by the endpoints themselves. Leaving a
    // non-empty body alone preserves their own messages, and the text of the status probe.
    if (res.body.empty()) {
      const char* what = res.status == 413 ? "the request body is too large" : res.status == 404 ? "no such endpoint" : "error";
      reply(res, res.status, Json{{"error", what}});
    }
  });
  probe();
  settings();
  ads();
  feedback();
}

void ServicesServer::probe() {
  http_.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content(kProbePage, "text/html"); });
  // Answers with the status asked for, for trying how the game reads each.
  http_.Get(R"(/probe/status/(\d{3}))", [](const httplib::Request& req, httplib::Response& res) {
    // The route admits exactly three digits, so the conversion cannot throw or overflow; 000 to
    // 099 and 600 to 999 are turned away next.
    int code = std::stoi(req.matches[1]);
    if (code < 100 || code > 599) {
      reply(res, 400, Json{{"error", "status from 100 to 599"}});
      return;
    }
    res.status = code;
    res.set_content("status " + std::to_string(code) + " from the zirna services probe page", "text/plain");
  });
  http_.Get("/probe/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/"); });
  http_.Get("/probe/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/html"); });
  http_.Get("/probe/slow", [](const httplib::Request& req, httplib::Response& res) {
    double s = 10;
    if (req.has_param("seconds")) s = std::atof(req.get_param_value("seconds").c_str());
    // Written as a negation so that NaN, which fails both comparisons, also becomes 30. A value of
    // 45 or -1 ends up as 30 too, while text that is not a number is read as 0 and answers at
    // once.
    if (!(s >= 0 && s <= 30)) s = 30;
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(s * 1000)));
    res.set_content(kProbePage, "text/html");
  });
}

void ServicesServer::settings() {
  http_.Get("/settings", [this](const httplib::Request&, httplib::Response& res) {
    // The wait comes before the file is read, so the answer reflects the file after the delay. A
    // delay of 2.5 sleeps 2500 ms and holds up an error answer as well.
    if (opts_.settingsDelay > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(opts_.settingsDelay * 1000)));
    // Without a configured file the answer is this empty object with status 200.
    Json j = Json::object();
    std::string err;
    if (!opts_.settings.empty() && !readSettings(opts_.settings, j, err)) {
      // The details, including the path, go to the log; the client gets only a general message.
      logLine(err);
      reply(res, 500, Json{{"error", "the remote settings file cannot be read"}});
      return;
    }
    reply(res, 200, j);
  });
}

void ServicesServer::ads() {
  // The zone's entry of the ads file, or the default one.
  auto zoneFor = [this](const std::string& zone, Json& out, httplib::Response& res) {
    // The built-in default is replaced as a whole once the ads file has been read. On failure the
    // lambda has already written the 500 answer, so its callers just return.
    Json file = Json{{"default", defaultZone()}};
    std::string err;
    if (!opts_.ads.empty() && !readAds(opts_.ads, file, err)) {
      logLine(err);
      reply(res, 500, Json{{"error", "the ads file cannot be read"}});
      return false;
    }
    Json z = file.contains("default") ? file["default"] : defaultZone();
    // A zone's entry replaces the default instead of being merged with it: a zone holding only
    // "seconds" does not inherit the title of the file's default entry and gets "The House" from
    // the request handler.
    if (file.contains("zones") && file["zones"].contains(zone)) z = file["zones"][zone];
    out = z;
    return true;
  };
  // Accepts only an object with a text "zone" of at most 64 bytes. Otherwise the 400 answer is
  // already written when it returns false.
  auto body = [](const httplib::Request& req, httplib::Response& res, Json& j) {
    try {
      j = Json::parse(req.body);
    } catch (const Json::exception&) {
      reply(res, 400, Json{{"error", "the body is not JSON"}});
      return false;
    }
    if (!j.is_object() || !j.contains("zone") || !j["zone"].is_string() || j["zone"].get_ref<const std::string&>().size() > 64) {
      reply(res, 400, Json{{"error", "expected {\"zone\": text}"}});
      return false;
    }
    return true;
  };
  // Held by a shared pointer because the handler outlives this function, and atomic because
  // requests may overlap. The first ad served is "house-1", and the count starts over with the
  // process.
  std::shared_ptr<std::atomic<long>> served = std::make_shared<std::atomic<long>>(0);
  http_.Post("/ads/request", [zoneFor, body, served](const httplib::Request& req, httplib::Response& res) {
    Json j, z;
    if (!body(req, res, j)) return;
    const std::string zone = j["zone"];
    if (!zoneFor(zone, z, res)) return;
    // A missing "fill" counts as true. Having no ad is a normal 200 answer, and it uses up no id.
    if (!z.value("fill", true)) {
      reply(res, 200, Json{{"fill", false}});
      return;
    }
    Json ad{{"id", "house-" + std::to_string(++*served)},
            {"zone", zone},
            {"title", z.value("title", "The House")},
            {"text", z.value("text", "")},
            {"seconds", z.value("seconds", 5.0)}};
    reply(res, 200, Json{{"fill", true}, {"ad", ad}});
  });
  http_.Post("/ads/reward", [this, zoneFor, body](const httplib::Request& req, httplib::Response& res) {
    Json j, z;
    if (!body(req, res, j)) return;
    const std::string zone = j["zone"];
    // The ad id is optional; a missing one, or one that is not text, is recorded as empty.
    const std::string ad = j.contains("ad") && j["ad"].is_string() ? j["ad"].get<std::string>() : "";
    if (!zoneFor(zone, z, res)) return;
    // A zone without a reward still succeeds, with amount 0 and the name "coin".
    Json r = z.contains("reward") ? z["reward"] : Json::object();
    bool success = r.value("success", true);
    int amount = r.value("amount", 0);
    // The store gets the zone that was asked for, even when the reward names another "zone" for
    // the reply.
    store_.addReward(zone, ad, success, amount);
    reply(res, 200, Json{{"zone", r.value("zone", zone)}, {"success", success}, {"name", r.value("name", "coin")}, {"amount", amount}});
  });
  http_.Get("/admin/rewards", [this](const httplib::Request& req, httplib::Response& res) {
    if (!authorized(req, adminToken_)) {
      reply(res, 401, Json{{"error", "admin token required"}});
      return;
    }
    reply(res, 200, Json{{"rewards", store_.listRewards()}});
  });
}

void ServicesServer::feedback() {
  http_.Post("/feedback", [this](const httplib::Request& req, httplib::Response& res) {
    // Tested before authorization, so a server with no token set answers 503 and not the 401 that
    // a wrong token gets.
    if (feedbackToken_.empty()) {
      reply(res, 503, Json{{"error", "the feedback intake has no token configured"}});
      return;
    }
    if (!authorized(req, feedbackToken_)) {
      logLine("feedback refused: bad or missing token");
      reply(res, 401, Json{{"error", "bad or missing token"}});
      return;
    }
    Json j;
    try {
      j = Json::parse(req.body);
    } catch (const Json::exception&) {
      reply(res, 400, Json{{"error", "the body is not JSON"}});
      return;
    }
    // False for a missing key, a value that is not text and one that is too long, so a single
    // condition covers all three. Sizes are in bytes.
    auto text = [&](const char* k, size_t max) {
      return j.contains(k) && j[k].is_string() && j[k].get_ref<const std::string&>().size() <= max;
    };
    // The order matters: plainId converts "id" to a string, which would throw for another type, so
    // the text check has to come first. A description may be absent, null or text.
    if (!j.is_object() || !text("id", 64) || !plainId(j["id"]) || !text("title", 200) || !text("list", 100) ||
        (j.contains("description") && !j["description"].is_null() && !text("description", opts_.maxBody))) {
      reply(res, 400,
            Json{{"error", "expected {\"id\": letters, digits and '-', \"title\": text, \"description\": text or null, \"list\": text}"}});
      return;
    }
    FeedbackEntry e;
    e.id = j["id"];
    e.title = j["title"];
    e.list = j["list"];
    // Keeps a missing or null description apart from an empty text, which counts as present.
    e.hasDescription = j.contains("description") && j["description"].is_string();
    if (e.hasDescription) e.description = j["description"];
    std::string err;
    bool fresh = false;
    // A failure can arrive as an exception or through `err`; both end in the same 500 answer
    // below.
    try {
      fresh = store_.addFeedback(e, err);
    } catch (...) {
      err = "database error";
    }
    if (!err.empty()) {
      logLine(err);
      reply(res, 500, Json{{"error", "the entry could not be stored"}});
      return;
    }
    // A new entry answers 201. When the store reports no error but nothing new, the answer is 200
    // with "stored" false, so the sender can tell the two apart.
    reply(res, fresh ? 201 : 200, Json{{"id", e.id}, {"stored", fresh}});
  });
  http_.Get("/admin/feedback", [this](const httplib::Request& req, httplib::Response& res) {
    // Uses the admin token; the feedback token opens only the intake, unless both are set to the
    // same text.
    if (!authorized(req, adminToken_)) {
      reply(res, 401, Json{{"error", "admin token required"}});
      return;
    }
    reply(res, 200, Json{{"entries", store_.listFeedback()}});
  });
}

}  // namespace zirna::services

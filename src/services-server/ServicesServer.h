#pragma once
// zirna-services: the game's own stand-in for the outside services it
// talks to over HTTP. The network probe page, the remote settings (an
// editable JSON file), the house ad network (ads by zone, reward reports)
// and the feedback intake (token checked, entries stored once and listed
// for an admin). docs/services.md describes every endpoint.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "services-server/ServerOptions.h"
#include "services-server/ServicesStore.h"

namespace zirna::services {

class ServicesServer {
 public:
  explicit ServicesServer(ServerOptions options);

  // Checks the files, opens the database and binds the port; false with a
  // one-line `err` naming the file or the option.
  bool start(std::string& err);
  int port() const { return port_; }
  // Serves until stop() (from another thread or a signal).
  bool run();
  void stop() { http_.stop(); }

  // A remote settings file: a JSON object. An ads file: {"default": ZONE, "zones": {ID: ZONE}}.
  static bool readSettings(const std::string& path, nlohmann::ordered_json& out, std::string& err);
  static bool readAds(const std::string& path, nlohmann::ordered_json& out, std::string& err);
  // The token the intake expects, from the environment; empty: intake closed.
  static std::string envToken(const char* name);

 private:
  void routes();
  void probe();
  void settings();
  void ads();
  void feedback();
  // One line on stderr, never with a token or a body in it.
  static void logLine(const std::string& line);
  static void reply(httplib::Response& res, int status, const nlohmann::ordered_json& body);
  static bool authorized(const httplib::Request& req, const std::string& token);

  ServerOptions opts_;
  httplib::Server http_;
  ServicesStore store_;
  std::string feedbackToken_, adminToken_;
  int port_ = 0;
};

}  // namespace zirna::services

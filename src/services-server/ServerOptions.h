#pragma once
// Command-line options of zirna-services (`zirna-services --help`).
#include <string>

namespace zirna::services {

struct ServerOptions {
  std::string host = "127.0.0.1";  // loopback unless asked otherwise
  int port = 8790;                 // 0: any free port (the one taken is printed)
  std::string settings;            // remote settings: a JSON object of booleans, read on each request
  std::string ads;                 // the house network's ads by zone, read on each request
  std::string db = "zirna-services.db";  // feedback entries and reward reports
  double settingsDelay = 0.0;      // seconds the remote settings answer is held back
  size_t maxBody = 64 * 1024;      // largest request body taken
  bool help = false;

  // false with `err` ("zirna-services: --port: ...") on a bad argument.
  bool parse(int argc, char** argv, std::string& err);
  static const char* usage();
};

}  // namespace zirna::services

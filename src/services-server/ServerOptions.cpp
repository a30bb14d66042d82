/*
 * Reads the command line into ServerOptions, whose member initialisers serve as the defaults. The
 * loop takes one option at a time, with `value` consuming the argument after it and `number`
 * checking numeric ones. The first bad argument ends the parse with a message, leaving options
 * already read in place.
 */
#include "services-server/ServerOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace zirna::services {

namespace {

// The whole text must be a number within lo and hi: "80x" stops at the x and is refused. An empty
// text needs its own test, because strtod would end at its terminator and yield 0. `out` is
// untouched on failure.
bool number(const std::string& s, double lo, double hi, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an older value would
  // look like a failure.
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

const char* ServerOptions::usage() {
  return "usage: zirna-services [options]\n"
         "  --host ADDR           address to listen on (default 127.0.0.1, loopback only)\n"
         "  --port N              port, 0 for any free one (default 8790)\n"
         "  --settings FILE       remote settings, a JSON object of booleans (re-read on each request)\n"
         "  --ads FILE            the house network's ads by zone (re-read on each request)\n"
         "  --db FILE             SQLite file for feedback and reward reports (default zirna-services.db)\n"
         "  --settings-delay S    hold the remote settings answer back S seconds (0-60)\n"
         "  --max-body BYTES      largest request body taken (default 65536)\n"
         "  --help                this text\n"
         "environment: ZIRNA_FEEDBACK_TOKEN (feedback intake), ZIRNA_ADMIN_TOKEN (feedback listing)\n";
}

bool ServerOptions::parse(int argc, char** argv, std::string& err) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Parsing goes on after the help flag, so a bad argument later on still returns false.
    if (a == "--help" || a == "-h") {
      help = true;
      continue;
    }
    // Advances the loop's own index, so the value is not read again as an option. Whatever comes
    // next is taken: "--db --port" makes "--port" the database name.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        err = "zirna-services: " + a + ": expected a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    double d = 0;
    if (a == "--host") {
      if (!value(host)) return false;
      if (host.empty()) {
        err = "zirna-services: --host: expected an address";
        return false;
      }
    } else if (a == "--port") {
      if (!value(v)) return false;
      // The floor comparison refuses fractions such as 80.5, while "8e3" is a whole number and
      // gives port 8000.
      if (!number(v, 0, 65535, d) || d != std::floor(d)) {
        err = "zirna-services: --port: expected a whole number from 0 to 65535, got \"" + v + "\"";
        return false;
      }
      port = static_cast<int>(d);
    } else if (a == "--settings") {
      if (!value(settings)) return false;
    } else if (a == "--ads") {
      if (!value(ads)) return false;
    } else if (a == "--db") {
      if (!value(db)) return false;
    } else if (a == "--settings-delay") {
      if (!value(v)) return false;
      if (!number(v, 0, 60, d)) {
        err = "zirna-services: --settings-delay: expected seconds from 0 to 60, got \"" + v + "\"";
        return false;
      }
      settingsDelay = d;
    } else if (a == "--max-body") {
      if (!value(v)) return false;
      if (!number(v, 256, 64.0 * 1024 * 1024, d) || d != std::floor(d)) {
        err = "zirna-services: --max-body: expected bytes from 256 to 67108864, got \"" + v + "\"";
        return false;
      }
      maxBody = static_cast<size_t>(d);
    } else {
      err = "zirna-services: unknown option \"" + a + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace zirna::services

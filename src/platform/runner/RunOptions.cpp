/*
 * Turns the argument list into RunOptions fields in one pass from left to right, so a repeated
 * option keeps its last value. Small local helpers take and check the values; the first bad
 * argument stops the pass with a one-line error, leaving the fields set so far as they are. The
 * data folder is filled in at the end if no option gave it.
 */
#include "platform/runner/RunOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/services/AppServices.h"

namespace zirna {

const char* RunOptions::usage() {
  return "usage: zirna [--headless] [--scene NAME] [--script FILE] [--trace FILE] [--dump FILE]\n"
         "             [--seconds S] [--frames N] [--seed N] [--lang LANG] [--data-dir DIR]\n"
         "             [--config FILE] [--assets DIR] [--screenshot FILE] [--size WxH] [--fullscreen]\n"
         "             [--touch]\n";
}

// An empty variable counts as unset. With neither variable the folder is relative, so it depends
// on where the game is started.
std::string RunOptions::defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/zirna";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/zirna";
  return ".zirna-data";
}

namespace {
// About 30 years of play: any longer run is a mistake, not a plan.
constexpr double kMaxSeconds = 1e9;
}  // namespace

bool RunOptions::parse(int argc, char** argv, std::string& err) {
  auto fail = [&](const std::string& opt, const std::string& what) {
    err = "zirna: " + opt + ": " + what;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves the loop's own index past the value, so the value is not read again as an option.
    // Whatever comes next is taken, even text that starts with dashes; an empty string is refused.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return fail(a, "needs a value");
      out = argv[++i];
      if (out.empty()) return fail(a, "needs a value");
      return true;
    };
    auto number = [&](double& out) {
      std::string v;
      if (!value(v)) return false;
      char* end = nullptr;
      // strtod sets errno on a range error but never clears it, so an old value has to be wiped
      // first. Text left at end refuses "5s", and the isfinite test refuses "inf" and "nan", which
      // strtod accepts.
      errno = 0;
      out = std::strtod(v.c_str(), &end);
      if (errno || *end || !std::isfinite(out) || out < 0 || out > kMaxSeconds)
        return fail(a, "expected a number from 0 to 1e9, got '" + v + "'");
      return true;
    };
    auto whole = [&](long long& out) {
      std::string v;
      if (!value(v)) return false;
      char* end = nullptr;
      // Cleared for the same reason as in number: here errno is what reveals a value too large for
      // long long.
      errno = 0;
      out = std::strtoll(v.c_str(), &end, 10);
      if (errno || *end || out < 0) return fail(a, "expected a whole number >= 0, got '" + v + "'");
      return true;
    };
    if (a == "--headless") headless = true;
    else if (a == "--help" || a == "-h") help = true;
    else if (a == "--fullscreen") fullscreen = true;
    else if (a == "--touch") touch = true;
    else if (a == "--scene") { if (!value(scene)) return false; }
    else if (a == "--script") { if (!value(script)) return false; }
    else if (a == "--trace") { if (!value(trace)) return false; }
    else if (a == "--dump") { if (!value(dump)) return false; }
    else if (a == "--screenshot") { if (!value(screenshot)) return false; }
    else if (a == "--lang") {
      if (!value(lang)) return false;
      // A code ("es", "pt_BR", "ko-KR") names its language; anything else is a language's name.
      const size_t letters = lang.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
      // The length of the leading run of letters decides. "pt_BR" stops after 2 and "es" is 2
      // long, so both are codes and are replaced by the language's name; "Spanish" has 7 and is
      // kept as typed.
      const bool code = (letters == std::string::npos ? lang.size() : letters) <= 3;
      if (code) {
        const std::string name = AppServices::languageFromLocale(lang);
        if (name == "Unknown")
          return fail(a, "unknown language code '" + lang + "' (en, es, pt, ru, ko... or a language's name)");
        lang = name;
      }
    }
    else if (a == "--data-dir") { if (!value(dataDir)) return false; }
    else if (a == "--config") { if (!value(config)) return false; }
    else if (a == "--assets") { if (!value(assets)) return false; }
    else if (a == "--seconds") { if (!number(seconds)) return false; }
    else if (a == "--frames") {
      long long v;
      if (!whole(v)) return false;
      frames = static_cast<long>(v);
    } else if (a == "--seed") {
      long long v;
      if (!whole(v)) return false;
      seed = static_cast<uint64_t>(v);
    } else if (a == "--size") {
      std::string v;
      if (!value(v)) return false;
      // %n stores how many characters were read and does not count towards the 3 results.
      // "1280x720" uses 8 of 8 and passes; "1280x720p" uses 8 of 9 and fails. The width of 5
      // digits keeps each number well inside an int.
      int w = 0, h = 0, used = 0;
      char x = 0;
      if (std::sscanf(v.c_str(), "%5d%c%5d%n", &w, &x, &h, &used) != 3 || used != static_cast<int>(v.size()) || x != 'x' ||
          w < 64 || h < 64 || w > 16384 || h > 16384)
        return fail(a, "expected WIDTHxHEIGHT, got '" + v + "'");
      width = w;
      height = h;
    } else {
      return fail(a, "unknown option (see --help)");
    }
  }
  if (dataDir.empty()) dataDir = defaultDataDir();
  return true;
}

}  // namespace zirna

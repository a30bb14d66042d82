/*
 * Answers the game's questions about its device and carries out the few requests that reach
 * outside it. The language is settled once, in the constructor, from the option or else from the
 * environment's locale. The frame rate, the rotation flags and the wish to quit are only stored
 * here for others to read. An address must pass safeUrl before a browser is started, and settings
 * are looked up in the JSON config with a fallback value.
 */
#include "platform/services/AppServices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>

#include "platform/core/World.h"

extern char** environ;

namespace zirna {

AppServices::AppServices(World& world, AppOptions options)
    : world_(world), headless_(options.headless), touch_(options.touch), config_(std::move(options.config)) {
  if (!options.language.empty()) {
    language_ = options.language;
  } else {
    // In POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG. An empty variable counts
    // as unset, so the search goes on to the next.
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string loc;
    for (const char* v : vars)
      if (const char* s = std::getenv(v); s && *s) {
        loc = s;
        break;
      }
    language_ = languageFromLocale(loc);
  }
}

std::string AppServices::languageFromLocale(const std::string& locale) {
  std::string code;
  // Only the leading letters count: "pt_BR.UTF-8" stops at the underscore and gives "pt", and
  // "C.UTF-8" gives "c".
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  static const std::pair<const char*, const char*> kNames[] = {
      {"en", "English"}, {"es", "Spanish"},  {"pt", "Portuguese"}, {"ru", "Russian"}, {"ko", "Korean"},
      {"fr", "French"},  {"de", "German"},   {"it", "Italian"},    {"ja", "Japanese"}, {"zh", "Chinese"},
      {"uk", "Ukrainian"}, {"pl", "Polish"}, {"tr", "Turkish"},    {"nl", "Dutch"},    {"ar", "Arabic"},
  };
  for (auto& [c, n] : kNames)
    if (code == c) return n;
  // No locale, "C" and "POSIX" name no language and count as English; "sv_SE" gives "sv", which
  // the table lacks, and ends as "Unknown".
  if (code.empty() || code == "c" || code == "posix") return "English";
  return "Unknown";
}

void AppServices::setTargetFrameRate(int fps) { targetFps_ = fps; }

std::string AppServices::platformName() const {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__APPLE__)
  return "macOS";
#elif defined(_WIN32)
  return "Windows";
#else
  return "Linux";
#endif
}

void AppServices::quit() {
  if (quit_) return;
  quit_ = true;
  if (world_.trace()) world_.trace()->event("quit", nlohmann::ordered_json::object());
}

bool AppServices::safeUrl(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  if (!(starts("http://") || starts("https://"))) return false;
  // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and be
  // refused here.
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
  return url.size() < 4096;
}

bool AppServices::openUrl(const std::string& url) {
  bool ok = safeUrl(url);
  // Headless, a good address is traced with "opened" false although the call returns true.
  if (world_.trace()) world_.trace()->event("open_url", nlohmann::ordered_json{{"url", url}, {"opened", ok && !headless_}});
  if (!ok) {
    world_.logError("not opening \"" + url + "\": only http and https addresses are opened");
    return false;
  }
  if (headless_) return true;
  // The address is one argument of the opener; no shell sees it.
  const char* opener = "xdg-open";
  char* argv[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
    world_.logError("could not start the browser for \"" + url + "\"");
    return false;
  }
  return true;
}

void AppServices::setAutorotate(ScreenOrientation o, bool allowed) { autorotate_[static_cast<int>(o)] = allowed; }

std::string AppServices::setting(const std::string& key, const std::string& def) const {
  if (config_.is_object() && config_.contains(key) && config_[key].is_string()) return config_[key].get<std::string>();
  return def;
}

double AppServices::numberSetting(const std::string& key, double def, double lo, double hi) const {
  if (!config_.is_object() || !config_.contains(key)) return def;
  const auto& v = config_[key];
  // The range test is negated as a whole so that a NaN, which fails both comparisons, is refused
  // too.
  if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi)) {
    world_.logError("config: \"" + key + "\": expected a number from " + nlohmann::json(lo).dump() + " to " +
                    nlohmann::json(hi).dump() + "; using " + nlohmann::json(def).dump());
    return def;
  }
  return v.get<double>();
}

}  // namespace zirna

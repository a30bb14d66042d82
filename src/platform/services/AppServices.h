#pragma once
// What the game asks of the device: the system language, the target frame
// rate, the platform's name, quitting, opening an address in the browser,
// the screen orientation, and the deployment settings (--config).
#include <nlohmann/json.hpp>
#include <string>

namespace zirna {

class World;

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

struct AppOptions {
  std::string language;          // --lang; empty: from the environment's locale
  bool headless = false;         // no browser is opened headless; the request is traced
  bool touch = false;            // --touch: played with fingers though not on a phone
  nlohmann::ordered_json config = nlohmann::ordered_json::object();  // deployment settings
};

class AppServices {
 public:
  AppServices(World& world, AppOptions options);

  // "English", "Spanish", "Portuguese", "Russian", "Korean", other languages by their English name.
  const std::string& systemLanguage() const { return language_; }
  static std::string languageFromLocale(const std::string& locale);

  void setTargetFrameRate(int fps);
  int targetFrameRate() const { return targetFps_; }
  // "Linux", "Windows", "macOS", "Android"...
  std::string platformName() const;
  // Played with fingers: on Android, or started with --touch (a desktop
  // touch screen, or a script that drives fingers). The on-screen touch
  // widgets then follow the first finger instead of the mouse.
  bool touchScreen() const { return touch_ || platformName() == "Android"; }

  void quit();
  bool quitRequested() const { return quit_; }

  // http and https only; opens the system's browser without a shell.
  bool openUrl(const std::string& url);
  static bool safeUrl(const std::string& url);

  // Recorded; a desktop window does not rotate.
  void setOrientation(ScreenOrientation o) { orientation_ = o; }
  ScreenOrientation orientation() const { return orientation_; }
  void setAutorotate(ScreenOrientation o, bool allowed);
  bool autorotate(ScreenOrientation o) const { return autorotate_[static_cast<int>(o)]; }

  // A deployment setting by key ("probeUrl", "storeUrl"...), or `def`.
  std::string setting(const std::string& key, const std::string& def = "") const;
  // A number setting from `lo` to `hi`, or `def` (a value of another kind or out of range logs one line).
  double numberSetting(const std::string& key, double def, double lo, double hi) const;
  const nlohmann::ordered_json& config() const { return config_; }

 private:
  World& world_;
  std::string language_;
  bool headless_;
  bool touch_;
  nlohmann::ordered_json config_;
  int targetFps_ = -1;
  bool quit_ = false;
  ScreenOrientation orientation_ = ScreenOrientation::AutoRotation;
  bool autorotate_[5] = {true, true, true, true, true};
};

}  // namespace zirna

#pragma once
// The game in the test's own process on the menu: the real asset folder,
// or one whose scenes are the menu fixtures (a twelve-page and a
// three-page carousel, the widgets, and stand-ins for the scenes the menu
// opens). Network services point at a closed port unless the test starts
// a real services server.
#include "boot/ServicesKit.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "story/One.h"
#include "ui/UiTestKit.h"
#include "support/ProcessTemp.h"

namespace zirna::test {

inline fs::path menuFixtureAssets() {
  fs::path root = processTemp("menu-assets");
  static bool made = false;  // afresh once a process, as the boot's folder
  if (made) return root;
  fs::remove_all(root);
  made = true;
  fs::create_directories(root / "scenes");
  for (const auto& e : fs::directory_iterator(fs::path(ZIRNA_TEST_DIR) / "fixtures" / "menu" / "scenes"))
    fs::create_symlink(e.path(), root / "scenes" / e.path().filename());
  const fs::path game = ZIRNA_ASSET_DIR;
  for (const char* d : {"templates", "ads", "ui", "sounds", "fonts"})
    if (fs::exists(game / d)) fs::create_directory_symlink(game / d, root / d);
  return root;
}

inline std::string closedBase() { return "http://127.0.0.1:" + std::to_string(closedPort()); }

class MenuRun : public BootRun {
 public:
  // `assets` empty: the menu fixtures. `server` null: every service address is a closed port.
  MenuRun(const std::string& name, const std::string& lang = "English", const Services* server = nullptr,
          Json extraConfig = Json::object(), std::string assets = "")
      : BootRun(scratch("menu-" + name), server ? server->url() : closedBase(), withRetry(std::move(extraConfig)), lang) {
    opts.assets = assets.empty() ? menuFixtureAssets().string() : assets;
    roster = [](ClassRegistry& r) {
      registerGameClasses(r);
      Recorder::registerClass(r);
    };
  }

  // Starts the game on `scene` (the boot scene when empty).
  bool start(const std::string& scene = "Menu") {
    One::nightTime = true;  // as a new run of the game
    opts.scene = scene;
    return BootRun::start();
  }

  PrefsStore& prefs() { return *world().service<PrefsStore>(); }
  template <class T>
  T* get(const std::string& path) {
    GameObject* o = find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->getComponent<T>() : nullptr;
  }
  std::string text(const std::string& path) {
    Text* t = get<Text>(path);
    return t ? t->text() : "<no label>";
  }
  // Runs one operation as a binding would.
  void call(const std::string& path, const char* component, const char* op, const Arg& arg = {}) {
    GameObject* o = find(path);
    ASSERT_NE(o, nullptr) << path;
    const ClassInfo* cls = world().registry().find(component);
    ASSERT_NE(cls, nullptr) << component;
    Component* c = o->getComponent(*cls);
    ASSERT_NE(c, nullptr) << path << " " << component;
    const OpInfo* info = cls->findOp(Name(op));
    ASSERT_NE(info, nullptr) << op;
    world().callOp(*c, *info, arg);
  }
  std::vector<Json> events(const std::string& ev) {
    std::vector<Json> out;
    for (Json& e : trace())
      if (e["ev"] == ev) out.push_back(e);
    return out;
  }
  // Interstitial requests for the menu's zone.
  size_t menuAdRequests() {
    size_t n = 0;
    for (Json& e : events("ad"))
      if (e["step"] == "request" && e["zone"] == Constants::MenuZoneID) ++n;
    return n;
  }
  long count(const std::string& line) const { return std::count(logs.begin(), logs.end(), line); }

 private:
  static Json withRetry(Json cfg) {
    if (!cfg.contains("feedbackRetrySeconds")) cfg["feedbackRetrySeconds"] = 0.1;
    return cfg;
  }
};

}  // namespace zirna::test

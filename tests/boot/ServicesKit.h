#pragma once
// A real zirna-services process on a free loopback port, started and
// stopped by the test, and the game put together in the test's own
// process on an asset folder that holds the boot scene and the fixture
// scenes it leads to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "boot/Ads.h"
#include "boot/Constants.h"
#include "boot/Init.h"
#include "boot/Krothable.h"
#include "boot/ZirnChanger.h"
#include "frame/GameRoster.h"
#include "frame/Vocabulary.h"
#include "platform/core/World.h"
#include "platform/runner/Game.h"
#include "platform/ui/Button.h"
#include "support/ProcessTemp.h"

namespace zirna::test {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

inline fs::path scratch(const std::string& name) {
  fs::path p = processTemp("boot-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

inline void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p) << text;
}

inline std::string slurpFile(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A port nothing listens on (taken and let go at once).
inline int closedPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  close(s);
  return ntohs(a.sin_port);
}

class Services {
 public:
  static constexpr const char* kToken = "test-intake-token";
  static constexpr const char* kAdmin = "test-admin-token";

  explicit Services(fs::path dir) : dir_(std::move(dir)) { fs::create_directories(dir_); }
  ~Services() { stop(); }

  // Starts the server with `args` (--port 0 unless a port is given); the port it took, or -1.
  int start(const std::vector<std::string>& args = {}, int port = 0) {
    int out[2];
    if (pipe(out) != 0) return -1;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      int err = open((dir_ / "server.err").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(err, 2);
      close(out[0]);
      if (chdir(dir_.c_str()) != 0) _exit(127);
      setenv("ZIRNA_FEEDBACK_TOKEN", kToken, 1);
      setenv("ZIRNA_ADMIN_TOKEN", kAdmin, 1);
      std::vector<std::string> a = {ZIRNA_SERVICES_BINARY, "--port", std::to_string(port), "--db", (dir_ / "services.db").string()};
      a.insert(a.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& s : a) argv.push_back(s.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    auto at = line.rfind(':');
    port_ = line.rfind("zirna-services: listening on", 0) == 0 && at != std::string::npos ? std::stoi(line.substr(at + 1)) : -1;
    return port_;
  }

  void stop(int sig = SIGTERM) {
    if (pid_ <= 0) return;
    kill(pid_, sig);
    int st = 0;
    waitpid(pid_, &st, 0);
    pid_ = -1;
  }

  int port() const { return port_; }
  std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  int port_ = -1;
};

// The asset folder of a boot: the game's boot scene, templates and ad
// cards, and the fixture scenes "Menu", "lol" and "1".
inline fs::path bootAssets() {
  fs::path root = processTemp("boot-assets");
  // Made afresh once a process: a folder of the same name may be left from
  // an earlier process of that number, pointing at another checkout.
  static bool made = false;
  if (made) return root;
  fs::remove_all(root);
  made = true;
  fs::create_directories(root / "scenes");
  const fs::path game = ZIRNA_ASSET_DIR;
  fs::create_symlink(game / "scenes" / "Splash.json", root / "scenes" / "Splash.json");
  for (const char* s : {"Menu", "lol", "1"})
    fs::create_symlink(fs::path(ZIRNA_TEST_DIR) / "fixtures" / "boot" / "scenes" / (std::string(s) + ".json"),
                       root / "scenes" / (std::string(s) + ".json"));
  for (const char* d : {"templates", "ads", "sounds", "ui", "anim", "models", "textures"})
    if (fs::exists(game / d)) fs::create_directory_symlink(game / d, root / d);
  return root;
}

// The shared switches and ad state back to what a new run of the game starts with.
inline void freshProcessState() {
  Krothable::krothabke = false;
  ZirnChanger::zirnabke = false;
  Ads::Ad = nullptr;
}

// The game, in this process, pointed at a services server.
class BootRun {
 public:
  BootRun(const fs::path& dir, const Services& s, Json extraConfig = Json::object(), const std::string& lang = "English")
      : BootRun(dir, s.url(), std::move(extraConfig), lang) {}
  // Every service at `base` (a server's address, or a closed port).
  BootRun(const fs::path& dir, const std::string& base, Json extraConfig, const std::string& lang) : dir_(dir) {
    Json cfg{{"probeUrl", base + "/"},
             {"remoteSettingsUrl", base + "/settings"},
             {"adServerUrl", base},
             {"feedbackUrl", base + "/feedback"},
             {"probeTimeout", 1.0},
             {"netTimeout", 2.0}};
    for (auto& [k, v] : extraConfig.items()) cfg[k] = v;
    writeFile(dir / "config.json", cfg.dump());
    opts.headless = true;
    opts.assets = bootAssets().string();
    opts.dataDir = (dir / "data").string();
    opts.config = (dir / "config.json").string();
    opts.trace = (dir / "trace.jsonl").string();
    opts.lang = lang;
  }

  // Starts the game at its boot scene; false with the error in `error`.
  bool start() {
    freshProcessState();
    game = std::make_unique<Game>(opts, roster);
    game->bootScene = vocab::kSceneSplash;
    if (!game->start(error)) return false;
    game->world().setLogOutput([this](bool isError, const std::string& line) {
      logs.push_back(line);
      if (isError) errors.push_back(line);
    });
    return true;
  }

  World& world() { return game->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game->frame(1.0 / 60.0);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  // Steps until `pred` holds or `limit` seconds of game time have passed.
  bool until(const std::function<bool()>& pred, double limit = 10.0) {
    for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
      if (pred()) return true;
      frames(1);
    }
    return pred();
  }
  GameObject* find(const std::string& path) { return world().findPath(path); }
  bool shown(const std::string& path) {
    GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  // Uses the on-screen button at `path` as a finger would.
  void click(const std::string& path) {
    GameObject* o = find(path);
    ASSERT_NE(o, nullptr) << path;
    Button* b = o->getComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    b->click();
  }

  // The trace so far, one event a line.
  std::vector<Json> trace() {
    std::string err;
    game->finish(err);  // flushes the trace
    std::vector<Json> v;
    std::ifstream in(opts.trace);
    std::string l;
    while (std::getline(in, l)) v.push_back(Json::parse(l));
    return v;
  }
  // The `ad` trace events with this step.
  std::vector<Json> ads(const std::string& step) {
    std::vector<Json> out;
    for (Json& e : trace())
      if (e["ev"] == "ad" && e["step"] == step) out.push_back(e);
    return out;
  }
  bool logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }
  void end() { game.reset(); }

  RunOptions opts;
  Game::RegisterFn roster = registerGameClasses;
  std::unique_ptr<Game> game;
  std::string error;
  std::vector<std::string> logs;    // every line
  std::vector<std::string> errors;  // the error lines among them

 private:
  fs::path dir_;
};

}  // namespace zirna::test

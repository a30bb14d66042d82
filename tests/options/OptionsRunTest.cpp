// The options played through the game binary: the screen driven by the
// keyboard alone, the options kept across a restart and a kill, what each
// look and sound option does to the trace and the dump, and the defaults
// leaving a run exactly as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/prefs/PrefsStore.h"
#include "runner/RunnerKit.h"

namespace {

using namespace zirna::test;
using zirna::PrefsStore;

const Json* field(const Json& dump, const std::string& path, const std::string& type, const std::string& name) {
  const Json* o = objectAt(dump, path);
  const Json* f = o ? fieldsOf(*o, type) : nullptr;
  return f && f->contains(name) ? &(*f)[name] : nullptr;
}

bool active(const Json& dump, const std::string& path) {
  const Json* o = objectAt(dump, path);
  return o && (*o)["activeInHierarchy"].get<bool>();
}

std::vector<Json> events(const std::vector<Json>& trace, const std::string& ev) {
  std::vector<Json> out;
  for (const Json& e : trace)
    if (e["ev"] == ev) out.push_back(e);
  return out;
}

void noErrors(const std::vector<Json>& trace) {
  for (const Json& e : trace)
    if (e["ev"] == "error") ADD_FAILURE() << e["msg"].get<std::string>();
}

const std::string kCard = "Canvas/Options/Card/";

// Whether the store file holds `key` now, read beside the running game.
bool storedOnDisk(const fs::path& file, const char* key) {
  sqlite3* db = nullptr;
  bool found = false;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
      found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return found;
}

// A stored setting in a dump ({"type", "value"}), or null when absent.
Json pref(const Json& dump, const char* key) {
  const Json& p = dump["prefs"];
  return p.contains(key) ? p[key]["value"] : Json();
}

}  // namespace

// From the title screen: down, right, down, Return, a held down with its
// repeat, left, down to the end, up, Space, Escape; every change stored,
// the focus mark on the focused item only, the effects sample heard at the
// new volume.
TEST(OptionsRun, TheScreenIsDrivenByTheKeyboardAlone) {
  const fs::path dir = tmp("options-keys");
  fs::remove_all(dir);
  Result r = run("--scene Menu --script '" ZIRNA_TEST_DIR "/e2e/options-keys.jsonl' --trace trace.jsonl", dir,
                 ZIRNA_ASSET_DIR);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<Json> trace = lines(dir / "trace.jsonl");
  noErrors(trace);

  const Json opened = readJson(dir / "opened.json");
  EXPECT_TRUE(active(opened, "Canvas/Options"));
  EXPECT_TRUE(active(opened, kCard + "Col0/LookSpeed/Focus")) << "the first item has the focus";
  EXPECT_FALSE(active(opened, kCard + "Col0/Sensitivity/Focus"));

  const Json inverted = readJson(dir / "inverted.json");
  EXPECT_TRUE(active(inverted, kCard + "Col0/Invert/Focus"));
  EXPECT_FALSE(active(inverted, kCard + "Col0/LookSpeed/Focus"));
  EXPECT_EQ(pref(inverted, "invertLook"), 1);
  EXPECT_NEAR(pref(inverted, "pointerSensitivity").get<double>(), 1.245, 1e-4) << "one notch of 0.1..5";
  EXPECT_EQ(*field(inverted, kCard + "Col0/Invert", "Toggle", "isOn"), true);

  const Json quieter = readJson(dir / "quieter.json");
  EXPECT_TRUE(active(quieter, kCard + "Col1/Effects/Focus")) << "the held key repeated three times after the first step";
  EXPECT_NEAR(pref(quieter, "volEffects").get<double>(), 0.95, 1e-5);
  double sampleAt = -1;
  for (const Json& e : events(trace, "audio")) {
    if (e["clip"] != "knock.ogg") continue;
    EXPECT_EQ(e["source"], "Canvas/Options");
    EXPECT_NEAR(e["volume"].get<double>(), 0.95, 1e-5) << "heard at the new effects volume";
    sampleAt = e["gt"].get<double>();
  }
  EXPECT_GT(sampleAt, 2.9) << "the sample played when the slider moved";

  const Json reset = readJson(dir / "reset.json");
  EXPECT_TRUE(active(reset, kCard + "Reset/Focus"));
  for (const char* key : {"invertLook", "pointerSensitivity", "volEffects"})
    EXPECT_FALSE(reset["prefs"].contains(key)) << key << " is back to its default";
  EXPECT_EQ(*field(reset, kCard + "Col0/Invert", "Toggle", "isOn"), false) << "the controls show the defaults";
  EXPECT_FALSE(active(readJson(dir / "closed.json"), "Canvas/Options")) << "Escape closed it";

  // Each change was one write.
  int sets = 0;
  for (const Json& e : events(trace, "prefs")) sets += e["op"] == "set";
  EXPECT_EQ(sets, 3);
}

// On a 2400 x 1080 phone a finger lands on a slider's row above its thin
// track (over the label) and drags: the slider follows the finger across
// the track, and the toggle's row flips from its label.
TEST(OptionsRun, FingersUseTheControlsFromAnywhereOnTheirRows) {
  const fs::path dir = tmp("options-fingers");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string music = kCard + "Col1/Music/Slider";
  {
    std::ofstream s(dir / "fingers.jsonl");
    // The slider's middle is the track's top edge; 30 pixels above it is the label.
    s << R"({"do": "click", "path": "Canvas/OptionsButton", "at": 1.2})" "\n"
      << R"({"do": "finger", "id": 0, "phase": "began", "path": ")" << music << R"(", "offset": [-95, 30], "at": 1.4})" "\n"
      << R"({"do": "wait", "frames": 2})" "\n"
      << R"({"do": "finger", "id": 0, "phase": "moved", "path": ")" << music << R"(", "offset": [-95, 30]})" "\n"
      << R"({"do": "finger", "id": 0, "phase": "ended", "path": ")" << music << R"(", "offset": [-95, 30]})" "\n"
      << R"({"do": "finger", "id": 1, "phase": "began", "path": ")" << kCard << R"(Col0/Invert", "offset": [150, 0], "at": 1.6})" "\n"
      << R"({"do": "finger", "id": 1, "phase": "ended", "path": ")" << kCard << R"(Col0/Invert", "offset": [150, 0]})" "\n"
      << R"({"do": "quit", "at": 1.8})" "\n";
  }
  Result r = run("--touch --size 2400x1080 --scene Menu --script fingers.jsonl --trace trace.jsonl --dump end.json", dir,
                 ZIRNA_ASSET_DIR);
  ASSERT_EQ(r.status, 0) << r.out;
  noErrors(lines(dir / "trace.jsonl"));
  const Json end = readJson(dir / "end.json");
  // 95 pixels left of the middle of the 380-unit track (85 canvas units at this size).
  EXPECT_NEAR(pref(end, "volMusic").get<double>(), 0.276, 0.01);
  EXPECT_EQ(pref(end, "invertLook"), 1);
}

// The music slider moved on the screen, then the game killed outright: the
// value is there at the next start, and the title's theme plays at it.
TEST(OptionsRun, OptionsSurviveARestartAndAKill) {
  const fs::path dir = tmp("options-kill");
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream s(dir / "set.jsonl");
    s << R"({"do": "click", "path": "Canvas/OptionsButton", "at": 1.2})" "\n"
      << R"({"do": "slider", "path": "Canvas/Options/Card/Col1/Music/Slider", "value": 0.3, "at": 1.4})" "\n"
      << R"({"do": "wait", "seconds": 600})" "\n";
  }
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int devnull = ::open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execl(ZIRNA_BINARY, ZIRNA_BINARY, "--headless", "--assets", ZIRNA_ASSET_DIR, "--data-dir", "data", "--scene",
          "Menu", "--script", "set.jsonl", "--trace", "trace.jsonl", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Killed as soon as the store on disk holds the new volume.
  bool written = false;
  for (int i = 0; i < 400 && !written; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    written = storedOnDisk(dir / "data" / "prefs.sqlite3", "volMusic");
  }
  EXPECT_TRUE(written) << "the slider's value reached the disk";
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the game was killed, not ended";

  {
    std::ofstream s(dir / "look.jsonl");
    s << R"({"do": "click", "path": "Canvas/OptionsButton", "at": 1.2})" "\n"
      << R"({"do": "quit", "at": 1.4})" "\n";
  }
  Result r = run("--scene Menu --script look.jsonl --trace again.jsonl --dump again.json", dir, ZIRNA_ASSET_DIR);
  ASSERT_EQ(r.status, 0) << r.out;
  const Json dump = readJson(dir / "again.json");
  EXPECT_FLOAT_EQ(pref(dump, "volMusic").get<float>(), 0.3f);
  const Json* shown = field(dump, kCard + "Col1/Music/Slider", "Slider", "value");
  ASSERT_NE(shown, nullptr) << "the music slider is dumped";
  EXPECT_NEAR(shown->get<double>(), 0.3, 1e-6) << "the opened screen shows the stored volume";
  const std::vector<Json> again = lines(dir / "again.jsonl");
  noErrors(again);
  bool theme = false, wind = false;
  for (const Json& e : events(again, "audio")) {
    if (e["op"] != "play") continue;
    if (e["clip"] == "theme.ogg") {
      theme = true;
      EXPECT_NEAR(e["volume"].get<double>(), 0.55 * 0.3, 1e-5) << "music: its own 0.55 times the music volume";
    }
    if (e["clip"] == "amb_wind.ogg") {
      wind = true;
      EXPECT_NEAR(e["volume"].get<double>(), 0.3, 1e-5) << "the wind is an effect: its own volume";
    }
  }
  EXPECT_TRUE(theme && wind);
}

// Escape on the pause screen, OPTIONS, Escape, Escape: the first Escape
// after OPTIONS closes only the options and leaves the game paused; the
// next one resumes it.
TEST(OptionsRun, EscapeOnTheOptionsOverThePauseScreenKeepsThePause) {
  const fs::path dir = tmp("options-pause");
  fs::remove_all(dir);
  Result r = run("--scene TestRoom --script '" ZIRNA_TEST_DIR "/e2e/options-pause.jsonl' --trace trace.jsonl", dir,
                 ZIRNA_ASSET_DIR);
  ASSERT_EQ(r.status, 0) << r.out;
  noErrors(lines(dir / "trace.jsonl"));
  struct Step {
    const char* dump;
    bool pauseShown;
    bool optionsShown;
    double timeScale;
  };
  const Step steps[] = {
      {"paused.json", true, false, 0.0},
      {"options.json", true, true, 0.0},
      {"closed.json", true, false, 0.0},
      {"resumed.json", false, false, 1.0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.dump);
    const Json d = readJson(dir / s.dump);
    EXPECT_EQ(active(d, "Canvas/PauseScreen"), s.pauseShown);
    EXPECT_EQ(active(d, "Canvas/PauseScreen/Options"), s.optionsShown);
    EXPECT_EQ(d["timeScale"].get<double>(), s.timeScale);
  }
}

// A look to the right, then up, in the test room, with the mouse and with a
// finger on the touch screen's look area: inverted, the view tilts down by
// as much; at sensitivity 2 it turns twice as far. The stored options are
// read when the game starts.
TEST(OptionsRun, InvertedLookAndSensitivityTurnTheView) {
  struct Case {
    const char* name;
    std::function<void(PrefsStore&)> store;
    bool finger;
    float yawTimes;
    float pitchTimes;
  };
  const auto invert = [](PrefsStore& s) { s.setInt("invertLook", 1); };
  const auto sensitive = [](PrefsStore& s) { s.setFloat("pointerSensitivity", 2.0f); };
  const Case cases[] = {
      {"defaults", [](PrefsStore&) {}, false, 1.0f, 1.0f},
      {"inverted", invert, false, 1.0f, -1.0f},
      {"sensitive", sensitive, false, 2.0f, 2.0f},
      {"finger", [](PrefsStore&) {}, true, 1.0f, 1.0f},
      {"finger-inverted", invert, true, 1.0f, -1.0f},
      {"finger-sensitive", sensitive, true, 2.0f, 2.0f},
  };
  // The first case of each kind of look is the one the others compare with.
  float yaw1[2] = {0.0f, 0.0f}, pitch1[2] = {0.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = tmp(std::string("options-look-") + c.name);
    fs::remove_all(dir);
    {
      PrefsStore store(dir / "data");
      c.store(store);
    }
    fs::create_directories(dir);
    {
      std::ofstream s(dir / "look.jsonl");
      s << R"({"do": "dump", "file": "before.json", "at": 1.0})" "\n";
      if (c.finger) {
        // A 2400 x 1080 phone: the look area is right of x = 720.
        s << R"({"do": "finger", "id": 1, "phase": "began", "position": [1600, 500]})" "\n"
          << R"({"do": "wait", "frames": 1})" "\n"
          << R"({"do": "finger", "id": 1, "phase": "moved", "position": [1700, 500]})" "\n"
          << R"({"do": "wait", "frames": 1})" "\n"
          << R"({"do": "finger", "id": 1, "phase": "moved", "position": [1700, 540]})" "\n"
          << R"({"do": "wait", "frames": 1})" "\n"
          << R"({"do": "finger", "id": 1, "phase": "ended", "position": [1700, 540]})" "\n";
      } else {
        s << R"({"do": "axis", "axis": "Mouse X", "value": 20})" "\n"
          << R"({"do": "wait", "seconds": 0.25})" "\n"
          << R"({"do": "axis", "axis": "Mouse X", "value": 0})" "\n"
          << R"({"do": "axis", "axis": "Mouse Y", "value": 4})" "\n"
          << R"({"do": "wait", "seconds": 0.25})" "\n"
          << R"({"do": "axis", "axis": "Mouse Y", "value": 0})" "\n";
      }
      s << R"({"do": "dump", "file": "after.json", "at": 1.5})" "\n"
        << R"({"do": "quit"})" "\n";
    }
    Result r = run(std::string(c.finger ? "--touch --size 2400x1080 " : "") +
                       "--scene TestRoom --script look.jsonl --trace trace.jsonl",
                   dir, ZIRNA_ASSET_DIR);
    ASSERT_EQ(r.status, 0) << r.out;
    noErrors(lines(dir / "trace.jsonl"));
    const auto turn = [&](int axis, const char* path) {
      const Json b = (*objectAt(readJson(dir / "before.json"), path))["rotation"];
      const Json a = (*objectAt(readJson(dir / "after.json"), path))["rotation"];
      float d = a[axis].get<float>() - b[axis].get<float>();
      return d > 180.0f ? d - 360.0f : (d < -180.0f ? d + 360.0f : d);
    };
    const float yaw = turn(1, "Player");
    const float pitch = turn(0, "Player/Camera");
    if (c.yawTimes == 1.0f && c.pitchTimes == 1.0f) {
      yaw1[c.finger] = yaw;
      pitch1[c.finger] = pitch;
      const float least = c.finger ? 1.0f : 10.0f;  // the finger drags for two frames only
      EXPECT_GT(yaw, least) << "turned right";
      EXPECT_LT(pitch, -least) << "looked up (a positive pitch looks down)";
      continue;
    }
    EXPECT_NEAR(yaw, yaw1[c.finger] * c.yawTimes, 0.05f);
    EXPECT_NEAR(pitch, pitch1[c.finger] * c.pitchTimes, 0.05f);
  }
}

// Every option stored at its default plays a house run exactly as with
// nothing stored: the same trace, byte for byte.
TEST(OptionsRun, EveryOptionAtItsDefaultLeavesAHouseRunUnchanged) {
  std::string traces[2];
  for (int stored = 0; stored < 2; ++stored) {
    const fs::path dir = tmp("options-defaults-" + std::to_string(stored));
    fs::remove_all(dir);
    if (stored) {
      PrefsStore store(dir / "data");
      for (const char* key : {"invertLook", "soundCaptions", "reduceFlashes", "holdCrouch"}) store.setInt(key, 0);
      store.setInt("captionSize", 1);
      for (const char* key : {"pointerSensitivity", "volMaster", "volMusic", "volEffects", "screamCap"})
        store.setFloat(key, 1.0f);
      store.setFloat("captionOpacity", 0.88f);
    }
    Result r = run("--scene 1 --script '" ZIRNA_TEST_DIR "/e2e/house-outside.jsonl' --trace trace.jsonl", dir,
                   ZIRNA_ASSET_DIR);
    ASSERT_EQ(r.status, 0) << r.out;
    traces[stored] = slurp(dir / "trace.jsonl");
  }
  ASSERT_GT(traces[0].size(), 1000u);
  EXPECT_TRUE(traces[0] == traces[1]) << "the traces differ";
}

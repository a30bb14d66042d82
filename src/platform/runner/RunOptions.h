#pragma once
// Command-line options of the game (`zirna --help` lists them).
#include <cstdint>
#include <string>

namespace zirna {

struct RunOptions {
  bool headless = false;
  bool help = false;
  std::string scene;       // first scene; default: the first scene of the scene list
  std::string script;      // input script (JSON Lines)
  std::string trace;       // trace output (JSON Lines)
  std::string dump;        // state dump written when the run ends
  std::string screenshot;  // window runner: PNG of the last frame
  std::string lang;        // system language override
  std::string dataDir;     // settings store folder
  std::string config;      // deployment settings (JSON)
  std::string assets;      // asset folder
  double seconds = -1.0;   // end after this much unscaled time
  long frames = -1;        // end after this many frames
  uint64_t seed = 1;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool touch = false;  // played with fingers (as on a phone) rather than the mouse

  // false with `err` ("zirna: --frames: expected ...") on a bad argument.
  bool parse(int argc, char** argv, std::string& err);
  static const char* usage();
  static std::string defaultDataDir();
};

}  // namespace zirna

#pragma once
// Runs the game in an SDL2 window ("Zirna", 1280x720 unless --size, or
// --fullscreen; resizable) with an OpenGL 3.3 core context: real elapsed
// time, the target frame rate when the game sets one (vsync otherwise),
// keyboard, mouse, touch and gamepad into Input, the picture drawn by the
// render system, and screenshots (--screenshot and the script verb).
#include <string>

namespace zirna {
class Game;
class WindowRunner {
 public:
  // Returns the process exit status; 2 with a message when no window can be opened.
  static int run(Game& game, std::string& err);
};
}  // namespace zirna

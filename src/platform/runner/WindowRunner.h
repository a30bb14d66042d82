#pragma once
// Runs the game in an SDL2 window with an OpenGL 3.3 core context, at the
// target frame rate, with real elapsed time.
#include <string>

namespace zirna {
class Game;
class WindowRunner {
 public:
  // Returns the process exit status; 2 with a message when no window can be opened.
  static int run(Game& game, std::string& err);
};
}  // namespace zirna

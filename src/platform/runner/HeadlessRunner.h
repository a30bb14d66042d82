#pragma once
// Runs the game without a window, GL or audio device: every frame lasts
// exactly 1/60 s, so the same script and seed give the same trace.
namespace zirna {
class Game;
class HeadlessRunner {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  // Returns the process exit status.
  static int run(Game& game);
};
}  // namespace zirna

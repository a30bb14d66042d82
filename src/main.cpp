// zirna: the game. `zirna` plays in a window; `zirna --headless` runs the
// same game without one, for tests, bots and benchmarks.
#include <iostream>

#include "frame/GameRoster.h"
#include "frame/Vocabulary.h"
#include "platform/runner/Game.h"
#include "platform/runner/HeadlessRunner.h"
#include "platform/runner/RunOptions.h"
#include "platform/runner/WindowRunner.h"

int main(int argc, char** argv) {
  zirna::RunOptions opts;
  std::string err;
  if (!opts.parse(argc, argv, err)) {
    std::cerr << err << '\n' << zirna::RunOptions::usage();
    return 2;
  }
  if (opts.help) {
    std::cout << zirna::RunOptions::usage();
    return 0;
  }
  try {
    zirna::Game game(opts, zirna::registerGameClasses);
    game.bootScene = zirna::vocab::kSceneSplash;
    if (!game.start(err)) {
      std::cerr << err << '\n';
      return 2;
    }
    int rc = opts.headless ? zirna::HeadlessRunner::run(game) : zirna::WindowRunner::run(game, err);
    if (!err.empty()) std::cerr << err << '\n';
    return rc;
  } catch (const std::exception& e) {
    std::cerr << "zirna: " << e.what() << '\n';
    return 1;
  }
}

/*
 * Steps the game by kFrame until shouldEnd says stop, then turns the result of finish into the
 * exit status: 0 on success, 2 when the trace or dump failed.
 */
#include "platform/runner/HeadlessRunner.h"

#include <iostream>

#include "platform/runner/Game.h"
#include "platform/runner/ScriptRunner.h"

namespace zirna {

int HeadlessRunner::run(Game& game) {
  const RunOptions& o = game.options();
  if (o.frames < 0 && o.seconds < 0 && o.script.empty())
    std::cerr << "zirna: running headless until the game quits (stop with Ctrl-C, or give --seconds S or --frames N)\n";
  while (!game.shouldEnd()) game.frame(kFrame);
  std::string err;
  if (!game.finish(err)) {
    std::cerr << err << '\n';
    return 2;
  }
  return 0;
}

}  // namespace zirna

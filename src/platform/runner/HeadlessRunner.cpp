#include "platform/runner/HeadlessRunner.h"

#include <iostream>

#include "platform/runner/Game.h"
#include "platform/runner/ScriptRunner.h"

namespace zirna {

int HeadlessRunner::run(Game& game) {
  while (!game.shouldEnd()) game.frame(kFrame);
  std::string err;
  if (!game.finish(err)) {
    std::cerr << err << '\n';
    return 2;
  }
  return 0;
}

}  // namespace zirna

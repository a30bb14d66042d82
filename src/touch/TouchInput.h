#pragma once
// Whether the touch widgets follow fingers or the mouse: fingers on
// Android and when the runner was started with --touch; the mouse
// elsewhere (and in a world without device services).
#include "platform/core/World.h"
#include "platform/services/AppServices.h"

namespace zirna::touch {

inline bool playedByTouch(World& world) {
  const AppServices* app = world.service<AppServices>();
  return app && app->touchScreen();
}

}  // namespace zirna::touch

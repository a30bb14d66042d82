#include "platform/runner/WindowRunner.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <iostream>

#include "platform/core/World.h"
#include "platform/runner/Game.h"
#include "platform/services/AppServices.h"

namespace zirna {

int WindowRunner::run(Game& game, std::string& err) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    err = std::string("zirna: no display (") + SDL_GetError() + "); run with --headless";
    return 2;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  const RunOptions& o = game.options();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* win = SDL_CreateWindow("Zirna", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!win) {
    err = std::string("zirna: cannot open a window (") + SDL_GetError() + "); run with --headless";
    SDL_Quit();
    return 2;
  }
  SDL_GLContext gl = SDL_GL_CreateContext(win);
  if (!gl) {
    err = std::string("zirna: no OpenGL 3.3 context (") + SDL_GetError() + ")";
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 2;
  }
  SDL_GL_SetSwapInterval(1);
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  bool running = true;
  while (running && !game.shouldEnd()) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (ev.type == SDL_QUIT) running = false;
    }
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / freq;
    last = now;
    game.frame(dt);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.02f, 0.02f, 0.03f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(win);
    // Honour the target frame rate when vsync does not.
    int fps = game.app().targetFrameRate();
    if (fps > 0) {
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
      double budget = 1.0 / fps;
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
  }
  std::string ferr;
  int rc = game.finish(ferr) ? 0 : 2;
  if (!ferr.empty()) std::cerr << ferr << '\n';
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return rc;
}

}  // namespace zirna

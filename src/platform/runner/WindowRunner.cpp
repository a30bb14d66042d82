#include "platform/runner/WindowRunner.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/image/Image.h"
#include "platform/render/RenderSystem.h"
#include "platform/runner/Game.h"
#include "platform/runner/ScriptRunner.h"
#include "platform/runner/SdlInputMapper.h"
#include "platform/services/AppServices.h"
#include "platform/ui/LookPad.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

namespace {

// The window, its GL context and the open gamepads, closed in order on every way out.
struct Window {
  SDL_Window* win = nullptr;
  SDL_GLContext gl = nullptr;
  RenderSystem* rs = nullptr;  // its GL objects go while the context is still there
  std::vector<SDL_GameController*> pads;
  ~Window() {
    if (rs) rs->detachGl();
    for (SDL_GameController* p : pads) SDL_GameControllerClose(p);
    if (gl) SDL_GL_DeleteContext(gl);
    if (win) SDL_DestroyWindow(win);
    SDL_Quit();
  }
};

bool screenshot(RenderSystem& rs, const std::string& file, std::string& err) {
  Image img;
  if (!rs.readPixels(img, err)) {
    err = file + ": " + err;
    return false;
  }
  return img.writePng(file, err);
}

}  // namespace

int WindowRunner::run(Game& game, std::string& err) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    err = std::string("zirna: no display (") + SDL_GetError() + "); run with --headless";
    return 2;
  }
  Window w;
  // Without a display SDL falls back to drawing nowhere; that is only wanted when asked for by name.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((!asked || !*asked) && (driver == "offscreen" || driver == "dummy")) {
    err = "zirna: no display (only SDL's " + driver + " video driver); run with --headless";
    return 2;
  }
  // Gamepads are welcome but not needed.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  const RunOptions& o = game.options();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  w.win = SDL_CreateWindow("Zirna", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w.win) {
    err = std::string("zirna: cannot open a window (") + SDL_GetError() + "); run with --headless";
    return 2;
  }
  w.gl = SDL_GL_CreateContext(w.win);
  if (!w.gl) {
    err = std::string("zirna: no OpenGL 3.3 context (") + SDL_GetError() + "); run with --headless";
    return 2;
  }

  World& world = game.world();
  RenderSystem* rs = world.system<RenderSystem>();
  if (!rs) {
    // A world built without the render system still gets a picture.
    rs = static_cast<RenderSystem*>(&world.addSystem(std::make_unique<RenderSystem>(world)));
    rs->sceneLoaded(world.sceneSettings());
    rs->rescan();
  }
  if (!rs->attachGl(err)) {
    err = "zirna: " + err;
    return 2;
  }
  w.rs = rs;
  if (ScriptRunner* s = game.script())
    s->screenshot = [rs](const std::string& file, std::string& e) { return screenshot(*rs, file, e); };

  // The interface is laid out for the window and drawn over the scene.
  UiSystem* ui = world.system<UiSystem>();
  if (ui && !rs->hasOverlaySource()) rs->setOverlaySource([ui] { return &ui->drawList(); });
  // Text comes in only while an input field wants it.
  SDL_StopTextInput();
  bool textInput = false;

  SdlInputMapper mapper;
  // A click on the view of a scene that is looked around in takes the mouse
  // (a look area under it, or nothing of the interface at all); a click on
  // any other control is a touch.
  mapper.captureAt = [&world, ui](Vec2 p) {
    GameObject* hit = ui ? ui->hitTest(p) : nullptr;
    if (hit) return hit->getComponent<LookPad>() != nullptr;
    return world.findFirst<LookPad>() != nullptr;
  };
  bool relative = false;
  std::string scene = world.activeScene();
  // The devices' input goes in right after the frame's input settles.
  game.inputSource = [&mapper](Input& in, double frameDt) { mapper.apply(in, static_cast<float>(frameDt)); };
  int swapInterval = -2;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double dt = 1.0 / 60.0;
  bool running = true;
  while (running && !game.shouldEnd()) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (ev.type == SDL_QUIT) running = false;
      if (ev.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* p = SDL_GameControllerOpen(ev.cdevice.which)) w.pads.push_back(p);
      } else if (ev.type == SDL_CONTROLLERDEVICEREMOVED) {
        SDL_GameController* p = SDL_GameControllerFromInstanceID(ev.cdevice.which);
        auto it = std::find(w.pads.begin(), w.pads.end(), p);
        if (p && it != w.pads.end()) {
          SDL_GameControllerClose(p);
          w.pads.erase(it);
        }
      }
      mapper.handle(ev);
    }
    if (!running) break;
    // The mouse is given back on leaving the scene and while the game stands still (paused).
    if (world.activeScene() != scene || world.time().timeScale() == 0.0f) mapper.release();
    scene = world.activeScene();
    if (mapper.captured() != relative) {
      relative = mapper.captured();
      SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
    }
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(w.win, &ww, &wh);
    SDL_GL_GetDrawableSize(w.win, &pw, &ph);
    mapper.setWindowSize(ww, wh, pw, ph);
    rs->setScreenSize(pw, ph);
    if (ui) {
      ui->setScreenSize(pw, ph);
      if (ui->wantsTextInput() != textInput) {
        textInput = !textInput;
        if (textInput) SDL_StartTextInput();
        else SDL_StopTextInput();
        mapper.setTextInput(textInput);
      }
    }

    // Vsync unless the game asks for a frame rate of its own.
    const int fps = game.app().targetFrameRate();
    const int wantSwap = fps > 0 ? 0 : 1;
    if (wantSwap != swapInterval) {
      SDL_GL_SetSwapInterval(wantSwap);
      swapInterval = wantSwap;
    }

    game.frame(dt);
    rs->drawFrame();
    SDL_GL_SwapWindow(w.win);

    if (fps > 0) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
      const double budget = 1.0 / fps;
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    dt = static_cast<double>(now - last) / freq;
    last = now;
  }

  int rc = 0;
  std::string shotErr;
  if (!o.screenshot.empty() && !screenshot(*rs, o.screenshot, shotErr)) {
    std::cerr << "zirna: " << shotErr << '\n';
    rc = 2;
  }
  std::string ferr;
  if (!game.finish(ferr)) rc = 2;
  if (!ferr.empty()) std::cerr << ferr << '\n';
  if (ScriptRunner* s = game.script()) s->screenshot = nullptr;
  game.inputSource = nullptr;
  return rc;
}

}  // namespace zirna

// Cost of drawing a frame: a room's worth of boxes, eight lamps, moonlight
// and fog at 640x360, waited for to the end (glFinish), and what a frame
// allocates (nothing, once every mesh is uploaded). Needs an OpenGL 3.3
// context: run under xvfb-run, or with SDL_VIDEODRIVER=offscreen; skipped
// without one. Also the cost of turning a frame's SDL events into input.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "AllocCounter.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/RenderSystem.h"
#include "platform/runner/SdlInputMapper.h"

using namespace zirna;

namespace {

// A hidden window, its GL context and a lit scene. The constructor does not throw: on failure it
// stores the reason in error and returns early, so a caller must test rs and hasGl() before
// drawing, and the destructor must cope with a half-built object.
struct GlScene {
  ClassRegistry registry;
  std::unique_ptr<World> world;
  RenderSystem* rs = nullptr;
  SDL_Window* win = nullptr;
  SDL_GLContext gl = nullptr;
  std::string error;

  explicit GlScene(int boxes) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return;
    }
    // SDL reads these attributes when the window and context are created, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    win = SDL_CreateWindow("bench", 0, 0, 640, 360, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    gl = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!gl) {
      error = SDL_GetError();
      return;
    }
    MeshFilter::registerClass(registry);
    registerRenderClasses(registry);
    registry.finalize();
    world = std::make_unique<World>(registry, WorldOptions{ZIRNA_ASSET_DIR, 1});
    world->setLogOutput([](bool, const std::string&) {});
    rs = static_cast<RenderSystem*>(&world->addSystem(std::make_unique<RenderSystem>(*world)));
    rs->setScreenSize(640, 360);
    // Needs the context current, which SDL_GL_CreateContext has just made it. When this fails rs
    // is already set, so testing rs alone would not reveal it.
    if (!rs->attachGl(error)) return;
    rs->setFogEnabled(true);
    GameObject* cam = world->createObject("Camera");
    cam->transform().setPosition(Vec3(0, 1.6f, -8));
    cam->addComponent<Camera>();
    for (int i = 0; i < boxes; ++i) {
      GameObject* o = world->createObject("Box" + std::to_string(i));
      // Fills rows of 20, three rows high, then moves 2 units further back. Box 137 lands at x 7,
      // y 0, z 4, and 300 boxes make five such walls.
      o->transform().setPosition(Vec3(static_cast<float>(i % 20) - 10.0f, static_cast<float>((i / 20) % 3), static_cast<float>(i / 60) * 2.0f));
      o->addComponent<MeshFilter>()->shape = i % 3 == 0 ? "sphere" : "box";
      // Every tenth object gets alpha 0.5 and the red channel alternates between 0.5 and 1, so the
      // materials are not all alike.
      o->addComponent<MeshRenderer>()->material.color = Vec4(0.5f + 0.5f * static_cast<float>(i % 2), 0.6f, 0.5f, i % 10 == 0 ? 0.5f : 1.0f);
    }
    for (int i = 0; i < 8; ++i) {
      GameObject* o = world->createObject("Lamp" + std::to_string(i));
      o->transform().setPosition(Vec3(static_cast<float>(i) * 3.0f - 10.0f, 2.5f, static_cast<float>(i % 3) * 3.0f));
      auto* l = o->addComponent<Light>();
      // Seven point lamps and one spot, the last, so that both kinds are part of the frame's cost.
      l->type = i == 7 ? LightType::Spot : LightType::Point;
      l->range = 6.0f;
    }
    GameObject* moon = world->createObject("Moon");
    moon->transform().setEulerAngles(Vec3(50, 30, 0));
    moon->addComponent<Light>()->type = LightType::Directional;
    world->step(1.0 / 60.0);
  }
  ~GlScene() {
    // GL resources are released while the context still exists, and before the World that owns rs
    // is destroyed. The context goes before its window, and SDL shuts down last.
    if (rs) rs->detachGl();
    world.reset();
    if (gl) SDL_GL_DeleteContext(gl);
    if (win) SDL_DestroyWindow(win);
    SDL_Quit();
  }
};

void BM_RenderFrame(benchmark::State& state) {
  GlScene s(static_cast<int>(state.range(0)));
  if (!s.rs || !s.rs->hasGl()) {
    state.SkipWithError(("no OpenGL 3.3 context: " + s.error).c_str());
    return;
  }
  s.rs->drawFrame();  // uploads
  // Waits until the first frame's uploads are done, so they don't run into the timed frames. The
  // allocation count is read after this for the same reason.
  glFinish();
  uint64_t before = bench::allocations();
  for (auto _ : state) {
    s.rs->drawFrame();
    // Without the wait the loop would time little more than handing commands to the driver, not
    // the drawing itself.
    glFinish();
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations()));
  state.counters["drawn"] = s.rs->stats().drawCalls;
}
// 60 objects fill one wall of the grid and 300 fill five, which shows how the cost grows with the
// number of objects.
BENCHMARK(BM_RenderFrame)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_SdlInputFrame(benchmark::State& state) {
  Input in;
  SdlInputMapper map;
  SDL_Event key{}, motion{}, pad{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_g;
  motion.type = SDL_MOUSEMOTION;
  motion.motion.xrel = 3;
  pad.type = SDL_CONTROLLERAXISMOTION;
  pad.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  // About 0.61 of the axis's full positive range of 32767.
  pad.caxis.value = 20000;
  uint64_t before = bench::allocations();
  for (auto _ : state) {
    // Alternates release and press so that the key changes state every frame. As the event starts
    // out as a press, the first one handled is a release.
    key.type = key.type == SDL_KEYDOWN ? SDL_KEYUP : SDL_KEYDOWN;
    map.handle(key);
    map.handle(motion);
    map.handle(pad);
    // The mapper collects the events first, and apply passes them to the Input once beginFrame has
    // opened the new frame.
    in.beginFrame();
    map.apply(in, 1.0f / 60.0f);
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SdlInputFrame);

}  // namespace

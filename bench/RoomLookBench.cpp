// What the game's rooms cost to draw with their models, shadows and film
// look, against the same rooms drawn as grey boxes (every model off, the
// primitives it stands for back on, the plain look without linear light,
// shadows or film). Counts a frame's draw calls and triangles (shadow passes
// included) in the furnished test room and in the chase room, and reports
// the window's frame time (1280x720, swapped and waited for) as a ratio to
// the grey-box frame. The second argument turns the point lamps' shadows
// (cube maps) off (0) or leaves them on (1), to show what they cost.
// `static_batches` and `merge_ms`: the static surfaces' merged meshes and
// what making them again costs. The house has three shots: the opening
// (the cut-scene's first view), the hall where the player wakes, and the
// stairs seen from the kitchen. `room_culled` counts what lies in rooms not
// seen and was left out (`rooms_seen` the rooms seen into, `shadows_skipped`
// the lamps whose light reaches none of them), `all_draws` the draw calls
// with nothing left out for rooms, and `walk_us` what finding the rooms
// seen costs; `allocs/frame` what a drawn frame allocates (nothing). With
// ZIRNA_ROOM_SHOTS set to a folder, each shot's picture is written there
// with and without what the rooms leave out. Needs an OpenGL 3.3 context:
// run under
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/zirna_bench --benchmark_filter=RoomLook
// and skipped without one.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "GameWorld.h"
#include "platform/core/GameObject.h"
#include "platform/image/Image.h"
#include "platform/model/ModelRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

using namespace zirna;

namespace {

constexpr int kW = 1280, kH = 720;

struct Room {
  std::unique_ptr<bench::GameWorld> game;  // made once the window's context is current
  World* world = nullptr;
  RenderSystem* rs = nullptr;
  SDL_Window* win = nullptr;
  SDL_GLContext gl = nullptr;
  std::string error;
  std::vector<MeshRenderer*> stoodFor;  // the primitives the models stand for (off in the furnished look)
  std::vector<ModelRenderer*> models;
  std::vector<Light*> shadowed;

  explicit Room(const std::string& scene) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    win = SDL_CreateWindow("rooms", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
    gl = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!gl) {
      error = SDL_GetError();
      return;
    }
    SDL_GL_SetSwapInterval(0);
    game = std::make_unique<bench::GameWorld>();
    world = game->world.get();
    rs = world->system<RenderSystem>();
    rs->setScreenSize(kW, kH);
    if (!rs->attachGl(error)) return;
    if (!world->loadSceneNow(scene, error)) return;
    for (int i = 0; i < 30; ++i) frame();
    world->forEachObject([this](GameObject& o) {
      if (!o.activeInHierarchy()) return;
      for (auto& c : o.components()) {
        if (auto* m = dynamic_cast<MeshRenderer*>(c.get()); m && !m->enabled()) stoodFor.push_back(m);
        if (auto* m = dynamic_cast<ModelRenderer*>(c.get()); m && m->enabled()) models.push_back(m);
        if (auto* l = dynamic_cast<Light*>(c.get()); l && l->shadows) shadowed.push_back(l);
      }
    });
    error.clear();
  }
  ~Room() {
    if (rs) rs->detachGl();
    game.reset();
    if (gl) SDL_GL_DeleteContext(gl);
    if (win) SDL_DestroyWindow(win);
    SDL_Quit();
  }
  bool ok() const { return rs && rs->hasGl() && error.empty(); }

  void frame() {
    game->input.beginFrame();
    world->step(1.0 / 60.0);
  }
  void draw() {
    rs->drawFrame();
    SDL_GL_SwapWindow(win);
    glFinish();
  }
  void look(bool furnished) {
    for (MeshRenderer* m : stoodFor) m->setEnabled(!furnished);
    for (ModelRenderer* m : models) m->setEnabled(furnished);
    for (Light* l : shadowed) l->shadows = furnished;
    const RenderSettings& scene = rs->sceneSettings();
    rs->setGamma(furnished && scene.gamma);
    rs->setVignette(furnished ? scene.vignette : 0.0f);
    rs->setGrain(furnished ? scene.grain : 0.0f);
  }
  // Milliseconds a frame over `n` frames, after one to upload what is new.
  double frameMs(int n) {
    draw();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) draw();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / n;
  }
};

struct Shot {
  const char* scene;
  const char* label;
  bool placed;    // the camera put here (else where the scene starts it)
  Vec3 eye, euler;  // pitch, yaw (0 looks along +z, 90 along +x)
};
const Shot kShots[] = {
    {"TestRoom", "TestRoom", false, {}, {}},
    {"ChaseRoom", "ChaseRoom", false, {}, {}},
    {"1", "house, opening shot", false, {}, {}},
    {"1", "house, the hall", true, {1.5f, 1.7f, 1.5f}, {5, 45, 0}},
    {"1", "house, the stairs from the kitchen", true, {7.0f, 1.7f, 3.6f}, {-12, 5, 0}},
};

void BM_RoomLook(benchmark::State& state) {
  const Shot& shot = kShots[state.range(0)];
  const bool pointShadows = state.range(1) != 0;
  Room r(shot.scene);
  if (!r.ok()) {
    state.SkipWithError(("no OpenGL 3.3 context or no room: " + r.error).c_str());
    return;
  }
  Camera* cam = r.rs->activeCamera();
  if (shot.placed && cam) {
    cam->transform().setPosition(shot.eye);
    cam->transform().setEulerAngles(shot.euler);
  }
  r.look(true);
  r.rs->setPointShadows(pointShadows);
  r.draw();
  const uint64_t allocs0 = bench::allocations();
  for (auto _ : state) r.draw();
  const double allocs = static_cast<double>(bench::allocations() - allocs0) / static_cast<double>(state.iterations());
  const RenderStats s = r.rs->stats();
  // The same frame with nothing left out for rooms, and what the walk through the rooms costs.
  r.rs->setRoomCulling(false);
  r.draw();
  const RenderStats all = r.rs->stats();
  r.rs->setRoomCulling(true);
  // ZIRNA_ROOM_SHOTS=folder: the shot's picture with and without the rooms' culling, to compare.
  if (const char* dir = std::getenv("ZIRNA_ROOM_SHOTS")) {
    for (bool on : {true, false}) {
      r.rs->setRoomCulling(on);
      Image img;
      std::string err;
      const std::string file = std::string(dir) + "/shot" + std::to_string(state.range(0)) + (on ? "-culled" : "-all") + ".png";
      if (!r.rs->readPixels(img, err) || !img.writePng(file, err)) state.SkipWithError((file + ": " + err).c_str());
    }
    r.rs->setRoomCulling(true);
  }
  double walkUs = 0.0;
  if (cam) {
    const Mat4 viewProj = cam->projectionMatrix(static_cast<float>(kW) / kH) * cam->viewMatrix();
    const Vec3 eye = cam->transform().position();
    constexpr int kWalks = 2000;
    uint64_t seen = 0;
    const auto w0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kWalks; ++i) {
      seen |= r.rs->rooms().visible(viewProj, eye);
      benchmark::DoNotOptimize(seen);
    }
    walkUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - w0).count() / kWalks;
  }
  // What merging the static surfaces again costs (a static renderer switched on or off).
  r.rs->staticChanged();
  const auto m0 = std::chrono::steady_clock::now();
  const size_t batches = r.rs->staticBatches().batches().size();
  const double mergeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m0).count();
  const double furnished = r.frameMs(60);
  r.look(false);
  const double grey = r.frameMs(60);
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["shadow_draws"] = s.shadowDrawCalls;
  state.counters["point_shadow_maps"] = s.pointShadowMaps;
  state.counters["triangles"] = s.triangles;
  state.counters["grey_draws"] = r.rs->stats().drawCalls;
  state.counters["grey_ms"] = grey;
  state.counters["ms"] = furnished;
  state.counters["ratio"] = furnished / grey;
  state.counters["static_batches"] = static_cast<double>(batches);
  state.counters["merge_ms"] = mergeMs;
  state.counters["room_culled"] = s.roomCulled;
  state.counters["rooms_seen"] = s.roomsSeen;
  state.counters["shadows_skipped"] = s.shadowsSkipped;
  state.counters["all_draws"] = all.drawCalls;
  state.counters["all_shadow_draws"] = all.shadowDrawCalls;
  state.counters["all_triangles"] = all.triangles;
  state.counters["walk_us"] = walkUs;
  state.counters["allocs/frame"] = allocs;
  state.SetLabel(std::string(shot.label) + (pointShadows ? ", point shadows" : ", no point shadows"));
}
BENCHMARK(BM_RoomLook)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

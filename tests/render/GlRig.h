#pragma once
// Pictures from a real OpenGL context for the render tests: a hidden window
// with a render world drawing into it, and where world points land on the
// picture (pixel reading is WindowKit's). The GL tests (RenderGl.*) run in a child of
// RenderWindow.GlPictures, under the virtual X server.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/image/Image.h"
#include "platform/render/Camera.h"
#include "render/RenderTestSupport.h"
#include "render/WindowKit.h"

namespace zirna::test {

inline constexpr const char* kInsideXvfb = "ZIRNA_RENDER_TEST_XVFB";

// Where a world point lands in a picture of w x h pixels (origin bottom-left).
inline Vec2 pixelOf(const Camera& cam, Vec3 p, int w, int h) {
  Vec4 c = cam.projectionMatrix(static_cast<float>(w) / static_cast<float>(h)) * cam.viewMatrix() * Vec4(p, 1.0f);
  Vec2 ndc = Vec2(c) / c.w;
  return Vec2((ndc.x * 0.5f + 0.5f) * static_cast<float>(w), (ndc.y * 0.5f + 0.5f) * static_cast<float>(h));
}

// A hidden window with an OpenGL 3.3 core context, and a render world drawing into it.
class GlRig {
 public:
  static constexpr int kW = 320, kH = 180;
  GlRig() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    win_ = SDL_CreateWindow("render test", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    gl_ = win_ ? SDL_GL_CreateContext(win_) : nullptr;
    if (!gl_) {
      error = SDL_GetError();
      return;
    }
    w.render->setScreenSize(kW, kH);
    if (!w.render->attachGl(error)) return;
    ok = true;
  }
  ~GlRig() {
    w.render->detachGl();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (win_) SDL_DestroyWindow(win_);
    SDL_Quit();
  }
  Image picture() {
    w.render->drawFrame();
    Image img;
    std::string err;
    EXPECT_TRUE(w.render->readPixels(img, err)) << err;
    return img;
  }
  Vec2 pixel(Vec3 p) { return pixelOf(*w.render->activeCamera(), p, kW, kH); }

  test::RenderWorld w;
  bool ok = false;
  std::string error;

 private:
  SDL_Window* win_ = nullptr;
  SDL_GLContext gl_ = nullptr;
};

#define NEEDS_GL()                                                                    \
  if (!std::getenv(kInsideXvfb)) GTEST_SKIP() << "runs inside RenderWindow.GlPictures"; \
  GlRig rig;                                                                          \
  ASSERT_TRUE(rig.ok) << rig.error


}  // namespace zirna::test

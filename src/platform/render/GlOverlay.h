#pragma once
// Draws the user interface's quads over the 3D picture: screen pixels with
// the origin bottom-left, blended, each clipped to its scissor rectangle,
// in the list's order. Bitmaps are uploaded when first seen and again when
// their version changes; a texture not used for a few seconds is freed.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/GlProgram.h"

namespace zirna {

struct UiDrawList;
struct UiBitmap;

class GlOverlay {
 public:
  GlOverlay() = default;
  ~GlOverlay();
  GlOverlay(const GlOverlay&) = delete;
  GlOverlay& operator=(const GlOverlay&) = delete;

  bool init(std::string& err);
  // Returns the number of quads drawn. `white` is a 1x1 white texture for flat quads.
  int draw(const UiDrawList& list, int width, int height, GLuint white, uint64_t frame);
  size_t textureCount() const { return textures_.size(); }

 private:
  struct Tex {
    GLuint id = 0;
    uint32_t version = 0;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  struct Batch {
    GLuint tex;
    int x0, y0, x1, y1;  // scissor box in pixels
    GLint first;
    GLsizei count;
  };
  GLuint texture(const UiBitmap& b, uint64_t frame);
  void evict(uint64_t frame);

  GlProgram prog_;
  GLint uScreen_ = -1, uTex_ = -1;
  GLuint vao_ = 0, vbo_ = 0;
  size_t vboBytes_ = 0;
  std::vector<float> verts_;
  std::vector<Batch> batches_;
  std::unordered_map<const UiBitmap*, Tex> textures_;
};

}  // namespace zirna

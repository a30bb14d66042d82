#pragma once
// An off-screen picture to draw into and read back (screenshots): colour
// and depth, made again when the size changes.
#include <epoxy/gl.h>

#include <string>

namespace zirna {

class Image;

class GlFrameTarget {
 public:
  GlFrameTarget() = default;
  ~GlFrameTarget();
  GlFrameTarget(const GlFrameTarget&) = delete;
  GlFrameTarget& operator=(const GlFrameTarget&) = delete;

  // Binds it for drawing, (re)made at this size; false with `err` if incomplete.
  bool bind(int width, int height, std::string& err);
  // Rows bottom to top; alpha made opaque.
  bool read(Image& out, std::string& err) const;

 private:
  void release();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0;
};

}  // namespace zirna

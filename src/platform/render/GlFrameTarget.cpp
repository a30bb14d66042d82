/*
 * Keeps one framebuffer with a colour and a depth-stencil renderbuffer, which bind makes on first
 * use and again when the size changes, and read copies the colour into an Image. Once something
 * has been made, the destructor too needs the GL context to be current.
 */
#include "platform/render/GlFrameTarget.h"

#include "platform/image/Image.h"

namespace zirna {

GlFrameTarget::~GlFrameTarget() { release(); }

void GlFrameTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed handles make a second release do nothing and the next bind rebuild.
  fbo_ = color_ = depth_ = 0;
  w_ = h_ = 0;
}

bool GlFrameTarget::bind(int width, int height, std::string& err) {
  if (!fbo_ || width != w_ || height != h_) {
    release();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      err = "the off-screen picture cannot be made at " + std::to_string(width) + "x" + std::to_string(height);
      // Leaves fbo_ at zero, so read reports an error and the next bind tries again, even at the
      // same size.
      release();
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
    w_ = width;
    h_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return true;
}

bool GlFrameTarget::read(Image& out, std::string& err) const {
  if (!fbo_) {
    err = "no frame has been drawn";
    return false;
  }
  out.width = w_;
  out.height = h_;
  out.translucent = false;
  out.rgba.resize(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  // An alignment of 8 would pad a row 3 pixels wide from 12 bytes to 16 and overrun the tightly
  // sized buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Alpha is the fourth byte of a pixel, and blending may have left it below 255.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

}  // namespace zirna

/*
 * Draws a list of interface quads over the current framebuffer. init must succeed first; draw then
 * turns the quads into triangles, groups neighbours that share a texture and clip into batches,
 * uploads all vertices at once and issues one call per batch. Bitmaps become textures on demand in
 * a cache shared by texture and evict, which is swept from within draw.
 */
#include "platform/render/GlOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/render/GlShaderSources.h"
#include "platform/ui/UiDrawList.h"

namespace zirna {

namespace {
constexpr int kFloatsPerVertex = 8;  // x, y, u, v, r, g, b, a
constexpr uint64_t kKeepUnused = 180;  // frames a bitmap's texture outlives its last use
}  // namespace

GlOverlay::~GlOverlay() {
  for (auto& [b, t] : textures_) glDeleteTextures(1, &t.id);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlOverlay::init(std::string& err) {
  if (!prog_.build("interface", glsl::kUiVertex, glsl::kUiFragment, err)) return false;
  uScreen_ = prog_.uniform("uScreen");
  uTex_ = prog_.uniform("uTex");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  // The vertex array records the buffer bound at each glVertexAttribPointer call, so both are
  // bound before the layout is set. A vertex takes 32 bytes: position at 0, texture coordinates at
  // 8, colour at 16.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

// Returns 0 for a bitmap with no area or too few bytes (4x4 needs 64), and draw then skips the
// quad.
GLuint GlOverlay::texture(const UiBitmap& b, uint64_t frame) {
  if (b.width <= 0 || b.height <= 0 || b.rgba.size() < static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 4)
    return 0;
  Tex& t = textures_[&b];
  t.used = frame;
  // Pixels edited in place reach the GPU only if the bitmap's version or size changes as well.
  if (t.id && t.version == b.version && t.w == b.width && t.h == b.height) return t.id;
  if (!t.id) {
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, t.id);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // At an unchanged size the storage is kept and only the pixels are replaced.
  if (t.w == b.width && t.h == b.height)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, b.width, b.height, GL_RGBA, GL_UNSIGNED_BYTE, b.rgba.data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, b.rgba.data());
  t.version = b.version;
  t.w = b.width;
  t.h = b.height;
  return t.id;
}

void GlOverlay::evict(uint64_t frame) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // Adding to the last use, not subtracting from frame, avoids unsigned wrap-around. A texture
    // last used at frame 100 is kept through 280 and goes at the sweep on frame 300.
    if (frame > it->second.used + kKeepUnused) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Returns the number of quads drawn, not of batches. A quad without a bitmap samples the caller's
// white texture, so its own colour shows.
int GlOverlay::draw(const UiDrawList& list, int width, int height, GLuint white, uint64_t frame) {
  // Sweeping comes before the batches are built, so no texture id they hold is deleted before it
  // is drawn.
  if (frame % 60 == 0) evict(frame);
  verts_.clear();
  batches_.clear();
  int drawn = 0;
  for (const UiQuad& q : list.quads) {
    GLuint tex = white;
    if (q.bitmap) {
      tex = texture(*q.bitmap, frame);
      if (!tex) continue;
    }
    // Edges round outward to keep partly covered pixels: 10.4 to 20.2 becomes 10 to 21. Left and
    // top are held from below, right and bottom from above, because casting a float beyond int
    // range is undefined.
    int x0 = std::max(0, static_cast<int>(std::floor(std::max(q.clip.x, -1e8f))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::max(q.clip.y, -1e8f))));
    int x1 = std::min(width, static_cast<int>(std::ceil(std::min(q.clip.z, 1e8f))));
    int y1 = std::min(height, static_cast<int>(std::ceil(std::min(q.clip.w, 1e8f))));
    if (x1 <= x0 || y1 <= y0 || q.max.x <= q.min.x || q.max.y <= q.min.y || q.color.w <= 0.0f) continue;
    const GLint first = static_cast<GLint>(verts_.size() / kFloatsPerVertex);
    const float c[4] = {q.color.x, q.color.y, q.color.z, q.color.w};
    auto vertex = [&](float x, float y, float u, float v) {
      verts_.insert(verts_.end(), {x, y, u, v, c[0], c[1], c[2], c[3]});
    };
    vertex(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
    vertex(q.max.x, q.min.y, q.uvMax.x, q.uvMin.y);
    vertex(q.max.x, q.max.y, q.uvMax.x, q.uvMax.y);
    vertex(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
    vertex(q.max.x, q.max.y, q.uvMax.x, q.uvMax.y);
    vertex(q.min.x, q.max.y, q.uvMin.x, q.uvMax.y);
    ++drawn;
    // Only the last batch may grow, which preserves the list's order where quads overlap: textures
    // A, B, A make three batches. Its vertices are contiguous, so raising the count is enough.
    if (!batches_.empty()) {
      Batch& b = batches_.back();
      if (b.tex == tex && b.x0 == x0 && b.y0 == y0 && b.x1 == x1 && b.y1 == y1) {
        b.count += 6;
        continue;
      }
    }
    batches_.push_back(Batch{tex, x0, y0, x1, y1, first, 6});
  }
  if (batches_.empty()) return 0;

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t bytes = verts_.size() * sizeof(float);
  if (bytes > vboBytes_) {
    // Growing at least twofold keeps reallocations rare: a quad takes 192 bytes, so 100 quads need
    // 19200 and turn a 12000-byte buffer into 24000.
    vboBytes_ = std::max(bytes, vboBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());

  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses a source factor of one so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
  // = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  prog_.use();
  glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& b : batches_) {
    glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    glBindTexture(GL_TEXTURE_2D, b.tex);
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
  }
  // A scissor left on would also clip later draws and clears.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return drawn;
}

}  // namespace zirna

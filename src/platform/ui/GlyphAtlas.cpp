#include "platform/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace zirna {

namespace {
constexpr int kPad = 1;  // empty pixels around each glyph, so filtering never bleeds
}

GlyphAtlas::GlyphAtlas(int pixelSize, int width) : size_(pixelSize) {
  bitmap_.width = width;
  bitmap_.height = 0;
  ensureHeight(std::max(16, pixelSize * 2));
}

const Glyph* GlyphAtlas::find(uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  return it == glyphs_.end() ? nullptr : &it->second;
}

void GlyphAtlas::ensureHeight(int h) {
  if (h <= bitmap_.height) return;
  int nh = std::max(16, bitmap_.height);
  while (nh < h) nh *= 2;
  // White everywhere; coverage goes into alpha. New rows go on top.
  const size_t oldSize = bitmap_.rgba.size();
  bitmap_.rgba.resize(static_cast<size_t>(bitmap_.width) * nh * 4);
  for (size_t i = oldSize; i < bitmap_.rgba.size(); i += 4) {
    bitmap_.rgba[i] = bitmap_.rgba[i + 1] = bitmap_.rgba[i + 2] = 255;
    bitmap_.rgba[i + 3] = 0;
  }
  bitmap_.height = nh;
  ++bitmap_.version;
}

const Glyph& GlyphAtlas::add(uint32_t codepoint, Glyph g, const uint8_t* coverage, int pitch) {
  g.w = std::min(g.w, bitmap_.width - 2 * kPad);
  if (g.w > 0 && g.h > 0) {
    if (shelfX_ + g.w + 2 * kPad > bitmap_.width) {
      shelfY_ += shelfH_;
      shelfX_ = 0;
      shelfH_ = 0;
    }
    ensureHeight(shelfY_ + g.h + 2 * kPad);
    g.x = shelfX_ + kPad;
    g.y = shelfY_ + kPad;
    // Coverage row r (from the top) lands on atlas row y + h - 1 - r.
    for (int r = 0; r < g.h; ++r) {
      const uint8_t* src = coverage + static_cast<ptrdiff_t>(r) * pitch;
      uint8_t* dst = &bitmap_.rgba[(static_cast<size_t>(g.y + g.h - 1 - r) * bitmap_.width + g.x) * 4];
      for (int c = 0; c < g.w; ++c) dst[c * 4 + 3] = src[c];
    }
    shelfX_ += g.w + 2 * kPad;
    shelfH_ = std::max(shelfH_, g.h + 2 * kPad);
    ++bitmap_.version;
  } else {
    g.w = g.h = 0;
  }
  return glyphs_[codepoint] = g;
}

}  // namespace zirna

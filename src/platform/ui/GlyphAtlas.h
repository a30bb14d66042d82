#pragma once
// The glyphs of one font pixel size, rasterised once into one bitmap that
// every label of that size draws from: white, with the glyph's coverage as
// alpha. The bitmap grows upward as glyphs are added (rows bottom to top,
// so glyphs already placed keep their pixels); its version moves on.
#include <cstdint>
#include <unordered_map>

#include "platform/ui/UiDrawList.h"

namespace zirna {

struct Glyph {
  int x = 0, y = 0, w = 0, h = 0;  // pixels in the atlas, y from the bottom row
  float bearingX = 0.0f;           // pen to the bitmap's left edge
  float bearingY = 0.0f;           // baseline to the bitmap's top edge
  float advance = 0.0f;            // pen movement
  int face = 0;                    // the font it came from (0: Latin and Cyrillic, 1: Hangul)
  bool missing = false;            // no font has it: the first font's missing-glyph box
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int pixelSize, int width = 512);

  int pixelSize() const { return size_; }
  const UiBitmap& bitmap() const { return bitmap_; }
  const Glyph* find(uint32_t codepoint) const;
  size_t glyphCount() const { return glyphs_.size(); }
  // Places a glyph whose coverage rows run top to bottom, `pitch` bytes apart.
  const Glyph& add(uint32_t codepoint, Glyph metrics, const uint8_t* coverage, int pitch);

  // Line metrics of the first font at this size, in pixels.
  float ascender = 0.0f;
  float descender = 0.0f;  // negative: below the baseline
  float lineHeight = 0.0f;

 private:
  void ensureHeight(int h);
  int size_;
  UiBitmap bitmap_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
};

}  // namespace zirna

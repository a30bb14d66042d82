#pragma once
// Places the characters of a text in a box: lines broken at line feeds
// and, when wrapping, at spaces (or inside a word longer than the box),
// each line aligned left, centred or right, the block at the top, middle
// or bottom. Positions are pixels from the box's bottom-left corner. Kept
// by a label and built again only when what it depends on changes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/UiEnums.h"

namespace zirna {

class UiFonts;
struct UiDrawList;

class TextLayout {
 public:
  struct Placed {
    Vec2 min{0.0f}, max{0.0f};
    const Glyph* glyph = nullptr;
  };

  void build(std::string_view text, UiFonts& fonts, GlyphAtlas& atlas, Vec2 box, TextAlign align, bool wrap,
             float lineSpacing);
  void clear();
  // Adds a quad per visible glyph, the box's corner at `origin`.
  void emit(UiDrawList& out, Vec2 origin, const Vec4& color) const;

  const std::vector<Placed>& glyphs() const { return placed_; }
  size_t lineCount() const { return lines_.size(); }
  // Where a caret after the last character goes: its foot on the last line's baseline.
  Vec2 caret() const { return caret_; }
  // The widest line, in pixels.
  float width() const { return width_; }
  const GlyphAtlas* atlas() const { return atlas_; }

  // Decodes UTF-8; bytes that are not UTF-8 become U+FFFD.
  static void decode(std::string_view text, std::vector<uint32_t>& out);

 private:
  struct Line {
    size_t begin, end;  // into cps_
    float width;
  };
  std::vector<uint32_t> cps_;
  std::vector<float> adv_;
  std::vector<Line> lines_;
  std::vector<Placed> placed_;
  Vec2 caret_{0.0f};
  float width_ = 0.0f;
  const GlyphAtlas* atlas_ = nullptr;
};

}  // namespace zirna

/*
 * Turns a UTF-8 string into glyph rectangles in three passes: decode to code points, cut these
 * into lines, then place each line's glyphs in the box. Lines are index ranges into cps_, and adv_
 * runs parallel to it, so both stay valid only until the next build. The placed glyphs point into
 * the atlas, which must therefore outlive the layout. emit can run many times on one build, adding
 * only the origin and colour.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFonts.h"

namespace zirna {

void TextLayout::decode(std::string_view s, std::vector<uint32_t>& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t n = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      n = 2;
      // Each continuation byte adds six bits to the lead byte's payload: C3 A9 starts as 3 and
      // becomes (3 << 6) | 0x29 = 0xE9.
      cp = b & 0x1Fu;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3;
      cp = b & 0x0Fu;
    } else if ((b & 0xF8) == 0xF0) {
      n = 4;
      cp = b & 0x07u;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so E2 41 gives U+FFFD and then a proper 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n;
  }
}

void TextLayout::clear() {
  cps_.clear();
  lines_.clear();
  placed_.clear();
  caret_ = Vec2(0.0f);
  width_ = 0.0f;
}

void TextLayout::build(std::string_view text, UiFonts& fonts, GlyphAtlas& atlas, Vec2 box, TextAlign align, bool wrap,
                       float lineSpacing) {
  clear();
  atlas_ = &atlas;
  decode(text, cps_);
  adv_.resize(cps_.size());
  // Asking for each glyph here also puts it in the atlas, where the placement pass looks it up
  // with find.
  for (size_t i = 0; i < cps_.size(); ++i) adv_[i] = cps_[i] == '\n' ? 0.0f : fonts.glyph(atlas, cps_[i]).advance;

  // Lines.
  auto lineWidth = [&](size_t b, size_t e) {
    while (e > b && cps_[e - 1] == ' ') --e;  // trailing spaces do not count for alignment
    float w = 0.0f;
    for (size_t k = b; k < e; ++k) w += adv_[k];
    return w;
  };
  size_t start = 0, lastSpace = SIZE_MAX;
  float w = 0.0f;
  for (size_t i = 0; i < cps_.size(); ++i) {
    const uint32_t c = cps_[i];
    if (c == '\n') {
      lines_.push_back(Line{start, i, lineWidth(start, i)});
      start = i + 1;
      lastSpace = SIZE_MAX;
      w = 0.0f;
      continue;
    }
    // A space never starts a new line, and i > start leaves at least one character on each wrapped
    // line, however narrow the box. With advances of 10 and a box of 45, "ab cd" breaks at 'd' (40
    // + 10): the line is "ab", the space is dropped, and w restarts at 10 for the carried 'c'.
    if (wrap && c != ' ' && i > start && w + adv_[i] > box.x + 0.01f) {
      if (lastSpace != SIZE_MAX && lastSpace > start) {
        lines_.push_back(Line{start, lastSpace, lineWidth(start, lastSpace)});
        start = lastSpace + 1;
      } else {
        lines_.push_back(Line{start, i, lineWidth(start, i)});
        start = i;
      }
      lastSpace = SIZE_MAX;
      w = 0.0f;
      for (size_t k = start; k < i; ++k) w += adv_[k];
    }
    if (c == ' ') lastSpace = i;
    w += adv_[i];
  }
  // Runs for empty text too, so there is at least one line and the caret gets a position.
  lines_.push_back(Line{start, cps_.size(), lineWidth(start, cps_.size())});

  // Placement.
  const float lineH = atlas.lineHeight * lineSpacing;
  const float blockH = (atlas.ascender - atlas.descender) + lineH * static_cast<float>(lines_.size() - 1);
  // Relies on the order of TextAlign: MiddleRight is 5, giving column 2 and row 1.
  const int col = static_cast<int>(align) % 3;
  const int row = static_cast<int>(align) / 3;
  float top = box.y;
  if (row == 1) top = (box.y + blockH) * 0.5f;
  else if (row == 2) top = blockH;
  for (size_t l = 0; l < lines_.size(); ++l) {
    const Line& ln = lines_[l];
    width_ = std::max(width_, ln.width);
    float x = 0.0f;
    if (col == 1) x = (box.x - ln.width) * 0.5f;
    else if (col == 2) x = box.x - ln.width;
    x = std::round(x);
    const float baseline = std::round(top - atlas.ascender - lineH * static_cast<float>(l));
    for (size_t k = ln.begin; k < ln.end; ++k) {
      const Glyph* g = atlas.find(cps_[k]);
      if (g && g->w > 0 && g->h > 0) {
        Placed p;
        p.min = Vec2(x + g->bearingX, baseline + g->bearingY - static_cast<float>(g->h));
        p.max = p.min + Vec2(static_cast<float>(g->w), static_cast<float>(g->h));
        p.glyph = g;
        placed_.push_back(p);
      }
      x += adv_[k];
    }
    // The last line's value remains. Its x includes trailing spaces, which the line width leaves
    // out.
    caret_ = Vec2(x, baseline);
  }
}

void TextLayout::emit(UiDrawList& out, Vec2 origin, const Vec4& color) const {
  if (!atlas_) return;
  const UiBitmap& bmp = atlas_->bitmap();
  const float iw = 1.0f / static_cast<float>(bmp.width);
  const float ih = 1.0f / static_cast<float>(bmp.height);
  // Whole-pixel origins keep glyph texels lined up with screen pixels.
  origin = glm::round(origin);
  for (const Placed& p : placed_) {
    UiQuad q;
    q.min = origin + p.min;
    q.max = origin + p.max;
    q.uvMin = Vec2(static_cast<float>(p.glyph->x) * iw, static_cast<float>(p.glyph->y) * ih);
    q.uvMax = Vec2(static_cast<float>(p.glyph->x + p.glyph->w) * iw, static_cast<float>(p.glyph->y + p.glyph->h) * ih);
    q.color = color;
    q.bitmap = &bmp;
    out.quads.push_back(q);
  }
}

}  // namespace zirna

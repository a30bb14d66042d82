/*
 * Opens the font files once, on the first request for an atlas, and rasterises characters into
 * per-size atlases on demand. A label first gets its atlas by pixel size, then asks for glyphs in
 * it. The faces are shared by all sizes, so the pixel size is set again before each use.
 */
#include "platform/ui/UiFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zirna {

std::vector<std::string> UiFonts::gameFonts(const std::string& assetRoot) {
  std::vector<std::string> out;
  const std::pair<const char*, const char*> shipped[] = {{"fonts/DejaVuSans.ttf", kLatinCyrillic},
                                                          {"fonts/NanumSquareR.ttf", kHangul}};
  for (const auto& [file, system] : shipped) {
    const std::filesystem::path p = std::filesystem::path(assetRoot) / file;
    std::error_code ec;
    // With the error code, a failed check counts as a missing file instead of throwing.
    out.push_back(std::filesystem::is_regular_file(p, ec) ? p.string() : system);
  }
  return out;
}

UiFonts::UiFonts(ErrorOut errors, std::vector<std::string> files) : errors_(std::move(errors)), files_(std::move(files)) {}

UiFonts::~UiFonts() {
  // Faces go before the library, which would otherwise free them first.
  for (FT_Face f : faces_) FT_Done_Face(f);
  if (lib_) FT_Done_FreeType(lib_);
}

bool UiFonts::open() {
  // One attempt only, so a failure is not reported for every label.
  if (tried_) return !faces_.empty();
  tried_ = true;
  if (FT_Init_FreeType(&lib_) != 0) {
    lib_ = nullptr;
    if (errors_) errors_("ui: cannot start the font rasteriser; labels are not drawn");
    return false;
  }
  for (size_t i = 0; i < files_.size(); ++i) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib_, files_[i].c_str(), 0, &face) != 0) {
      if (errors_) errors_("ui: cannot open the font " + files_[i] + "; its characters are not drawn");
      continue;
    }
    faces_.push_back(face);
    // Skipped files shift positions: if file 0 fails, face 0 has id 1.
    faceIds_.push_back(static_cast<int>(i));
  }
  return !faces_.empty();
}

GlyphAtlas* UiFonts::atlas(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 256);
  auto it = atlases_.find(pixelSize);
  if (it != atlases_.end()) return it->second.get();
  if (!open()) return nullptr;
  // Room for at least 16 pixel sizes across: size 40 needs 640, so the width becomes 1024.
  int width = 512;
  while (width < pixelSize * 16) width *= 2;
  auto a = std::make_unique<GlyphAtlas>(pixelSize, width);
  FT_Face f = faces_.front();
  FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
  // FreeType gives these in 1/64 pixel. They come from the first open face, so line spacing is the
  // same whichever font supplies a character.
  a->ascender = static_cast<float>(f->size->metrics.ascender) / 64.0f;
  a->descender = static_cast<float>(f->size->metrics.descender) / 64.0f;
  a->lineHeight = static_cast<float>(f->size->metrics.height) / 64.0f;
  GlyphAtlas* out = a.get();
  atlases_.emplace(pixelSize, std::move(a));
  return out;
}

const Glyph& UiFonts::glyph(GlyphAtlas& atlas, uint32_t codepoint) {
  if (const Glyph* g = atlas.find(codepoint)) return *g;
  Glyph g;
  // When no face has the character, the first face's missing-glyph shape is drawn.
  size_t pick = 0;
  bool found = false;
  for (size_t i = 0; i < faces_.size() && !found; ++i) {
    if (FT_Get_Char_Index(faces_[i], codepoint) != 0) {
      pick = i;
      found = true;
    }
  }
  g.missing = !found;
  if (faces_.empty()) return atlas.add(codepoint, g, nullptr, 0);
  FT_Face f = faces_[pick];
  g.face = faceIds_[pick];
  FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(atlas.pixelSize()));
  // A failed load adds a blank glyph with no advance.
  if (FT_Load_Char(f, codepoint, FT_LOAD_RENDER) != 0) return atlas.add(codepoint, g, nullptr, 0);
  const FT_GlyphSlot s = f->glyph;
  g.advance = static_cast<float>(s->advance.x) / 64.0f;
  g.bearingX = static_cast<float>(s->bitmap_left);
  g.bearingY = static_cast<float>(s->bitmap_top);
  g.w = static_cast<int>(s->bitmap.width);
  g.h = static_cast<int>(s->bitmap.rows);
  // Without a grey bitmap, as for a space, nothing is drawn but the advance stays.
  if (s->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !s->bitmap.buffer) g.w = g.h = 0;
  return atlas.add(codepoint, g, s->bitmap.buffer, s->bitmap.pitch);
}

}  // namespace zirna

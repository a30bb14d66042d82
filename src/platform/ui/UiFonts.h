#pragma once
// The fonts of a world's labels (FreeType): a list of font files tried in
// order for each character, so a label mixes Latin, Cyrillic and Hangul
// freely, and one glyph atlas per pixel size shared by every label of that
// size. The fonts are opened when the first label is drawn; a font that
// cannot be opened costs one error line and is skipped.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/GlyphAtlas.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace zirna {

class UiFonts {
 public:
  static constexpr const char* kLatinCyrillic = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kHangul = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
  // The fonts the game ships in its asset folder's fonts/ (Latin and
  // Cyrillic, then Hangul); a missing one is replaced by the system's.
  static std::vector<std::string> gameFonts(const std::string& assetRoot);

  using ErrorOut = std::function<void(const std::string&)>;
  explicit UiFonts(ErrorOut errors, std::vector<std::string> files = {kLatinCyrillic, kHangul});
  ~UiFonts();
  UiFonts(const UiFonts&) = delete;
  UiFonts& operator=(const UiFonts&) = delete;

  // The atlas for `pixelSize` (clamped to 4..256); nullptr when no font opened.
  GlyphAtlas* atlas(int pixelSize);
  // The glyph of `codepoint` in `atlas`, rasterised on first use.
  const Glyph& glyph(GlyphAtlas& atlas, uint32_t codepoint);
  size_t atlasCount() const { return atlases_.size(); }

 private:
  bool open();
  ErrorOut errors_;
  std::vector<std::string> files_;
  FT_LibraryRec_* lib_ = nullptr;
  std::vector<FT_FaceRec_*> faces_;
  std::vector<int> faceIds_;  // index in files_ of each open face
  bool tried_ = false;
  std::map<int, std::unique_ptr<GlyphAtlas>> atlases_;
};

}  // namespace zirna

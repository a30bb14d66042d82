#pragma once
// What the user interface asks the renderer to draw this frame: textured,
// tinted rectangles in screen pixels (origin bottom-left), in back-to-front
// order. Images and text glyph atlases are CPU bitmaps the renderer uploads
// when their version changes. The UI fills the list; the renderer draws it
// over the 3D view.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/MathUtil.h"

namespace zirna {

struct UiBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows bottom to top
  uint32_t version = 1;       // bumped whenever the pixels change
};

struct UiQuad {
  Vec2 min{0.0f}, max{0.0f};            // screen pixels
  Vec2 uvMin{0.0f}, uvMax{1.0f};        // within the bitmap
  Vec4 color{1.0f};                     // multiplies the bitmap (or is the colour when bitmap is null)
  const UiBitmap* bitmap = nullptr;     // null: a flat colour
  Vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // scissor rectangle (min x, min y, max x, max y)
};

struct UiDrawList {
  std::vector<UiQuad> quads;
  void clear() { quads.clear(); }  // keeps capacity: no allocation per frame
};

}  // namespace zirna

/*
 * Draws a string as glyph quads from a cached layout. The setters raise version_ when the text
 * differs, and emit() rebuilds the layout only if that version or another input has changed, then
 * adds plate, outline and text in that order. Font size, alignment and the other inputs can be
 * assigned directly, since emit() compares them with the values of the last build.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

void Text::setText(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  ++version_;
  // Only this setter writes a trace event; the registered "text" property uses the silent one.
  if (auto* t = world().trace()) t->event("text", {{"object", world().pathOf(&gameObject())}, {"value", text_}});
}

void Text::setTextSilently(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  ++version_;
}

float Text::caretHeight() const {
  const GlyphAtlas* a = layout_.atlas();
  return a ? a->ascender - a->descender : 0.0f;
}

void Text::emit(UiDrawList& out, UiSystem& ui, const ScreenRect& rect, Vec2 scale) {
  // The font size in real pixels, from the vertical scale: size 24 at 1.5 gives 36. A result of 0
  // gets no atlas, and nothing is drawn.
  const int px = static_cast<int>(std::lround(static_cast<float>(fontSize) * scale.y));
  GlyphAtlas* atlas = px > 0 ? ui.fonts().atlas(px) : nullptr;
  // Recorded ahead of the early returns, so it follows the rectangle even when no text is drawn.
  origin_ = rect.min;
  if (!atlas) {
    layout_.clear();
    return;
  }
  const Vec2 box = rect.size();
  // The rectangle's size is part of the check but its position is not: glyphs are placed relative
  // to rect.min, so text that only moves reuses its layout.
  if (builtVersion_ != version_ || builtPx_ != atlas->pixelSize() || builtBox_ != box || builtAlign_ != alignment ||
      builtWrap_ != wrap || builtSpacing_ != lineSpacing) {
    layout_.build(text_, ui.fonts(), *atlas, box, alignment, wrap, lineSpacing);
    builtVersion_ = version_;
    builtPx_ = atlas->pixelSize();
    builtBox_ = box;
    builtAlign_ = alignment;
    builtWrap_ = wrap;
    builtSpacing_ = lineSpacing;
  }
  const Vec4 c = drawColor();
  if (c.w <= 0.0f) return;
  // The plate and the outline fade and dim with the text: its fade and tint.
  const float fade = color.w > 0.0f ? c.w / color.w : 0.0f;
  if (plateColor.w > 0.0f && !layout_.glyphs().empty()) {
    // Starts inside out, so the first glyph sets both corners.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const TextLayout::Placed& g : layout_.glyphs()) {
      lo = glm::min(lo, g.min);
      hi = glm::max(hi, g.max);
    }
    const Vec2 pad = glm::round(platePadding * scale);
    UiQuad plate;
    plate.min = glm::round(rect.min) + lo - pad;
    plate.max = glm::round(rect.min) + hi + pad;
    // fade is the drawn alpha over the text's own: 0.4 from a colour with 0.8 is 0.5, and a plate
    // of alpha 0.6 is drawn at 0.3.
    plate.color = Vec4(Vec3(plateColor), plateColor.w * fade);
    out.quads.push_back(plate);
  }
  if (outlineColor.w > 0.0f && outlineWidth > 0.0f) {
    // At least one pixel, so a thin outline does not vanish: 0.4 at scale 1 would round to 0.
    const float w = std::max(1.0f, std::round(outlineWidth * scale.y));
    const Vec4 oc(Vec3(outlineColor), outlineColor.w * fade);
    // Eight copies of the text shifted by w, skipping the centre. The text itself must come after
    // them, or the copies would cover it.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) layout_.emit(out, rect.min + Vec2(static_cast<float>(dx), static_cast<float>(dy)) * w, oc);
  }
  layout_.emit(out, rect.min, c);
}

void Text::registerClass(ClassRegistry& r) {
  r.add<Text, UiGraphic>("Text")
      .property<std::string>(
          "text", [](const Text& t) { return t.text(); }, [](Text& t, const std::string& v) { t.setTextSilently(v); })
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("wrap", &Text::wrap)
      .field("lineSpacing", &Text::lineSpacing)
      .field("plateColor", &Text::plateColor)
      .field("platePadding", &Text::platePadding)
      .field("outlineColor", &Text::outlineColor)
      .field("outlineWidth", &Text::outlineWidth);
}

}  // namespace zirna

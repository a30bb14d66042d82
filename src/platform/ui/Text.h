#pragma once
// A text label: its text in the label's size (canvas units), colour and
// alignment, wrapped at spaces to the rectangle's width unless `wrap` is
// off; lines may run out of the rectangle. Latin, Cyrillic and Hangul
// characters draw from the world's fonts. Setting a different text from
// code writes the trace event "text" {object, value}.
//
// For lines that must read over anything (captions): a plate drawn behind
// the ink of the text, `platePadding` larger on each side, and an outline
// of `outlineWidth` round every glyph; each is off while its colour's alpha
// is 0, and both fade with the text.
#include <string>

#include "platform/ui/TextLayout.h"
#include "platform/ui/UiEnums.h"
#include "platform/ui/UiGraphic.h"

namespace zirna {

class Text : public UiGraphic {
 public:
  int fontSize = 32;
  TextAlign alignment = TextAlign::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.0f;
  Vec4 plateColor{0.0f};
  Vec2 platePadding{0.0f};  // canvas units
  Vec4 outlineColor{0.0f};
  float outlineWidth = 0.0f;  // canvas units

  const std::string& text() const { return text_; }
  // Traced when it changes; the same text again does nothing.
  void setText(std::string value);
  // For scene files and copies: not traced.
  void setTextSilently(std::string value);

  // The layout drawn last frame (empty before the first).
  const TextLayout& layout() const { return layout_; }
  // Where a caret after the last character stands, in screen pixels, and its height.
  Vec2 caretPosition() const { return origin_ + layout_.caret(); }
  float caretHeight() const;

  static void registerClass(ClassRegistry& r);

 protected:
  void emit(UiDrawList& out, UiSystem& ui, const ScreenRect& rect, Vec2 scale) override;

 private:
  std::string text_;
  uint32_t version_ = 1;
  TextLayout layout_;
  // What the layout was built for.
  uint32_t builtVersion_ = 0;
  int builtPx_ = 0;
  Vec2 builtBox_{-1.0f};
  TextAlign builtAlign_ = TextAlign::UpperLeft;
  bool builtWrap_ = true;
  float builtSpacing_ = 1.0f;
  Vec2 origin_{0.0f};
};

}  // namespace zirna

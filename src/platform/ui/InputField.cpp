/*
 * Edits a UTF-8 text and mirrors it in a Text component, with a placeholder while it is empty and
 * unfocused. The UiSystem holds the focus; activate() and deactivate() only ask it to change.
 * Typed input is gathered by typed() and handed to setText(), which applies the limit, refreshes
 * the display and reports a change. Ending the edit is reported separately by endEdit(). Limits
 * count characters, not bytes, so the helpers step over whole UTF-8 sequences.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

namespace {
// Bytes in the UTF-8 character that starts with `b`.
size_t utf8Length(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  // A stray continuation or invalid byte counts as one character, so loops using this length
  // always advance.
  return 1;
}
size_t characters(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += utf8Length(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}
// Cuts `s` to at most `limit` characters.
void cut(std::string& s, int limit) {
  if (limit <= 0) return;
  size_t i = 0, n = 0;
  while (i < s.size() && n < static_cast<size_t>(limit)) {
    i += utf8Length(static_cast<unsigned char>(s[i]));
    ++n;
  }
  // A sequence broken off at the end can carry i past the size; resizing then would lengthen the
  // string.
  if (i < s.size()) s.resize(i);
}
}  // namespace

void InputField::setTextWithoutNotify(std::string value) {
  cut(value, characterLimit);
  text_ = std::move(value);
  refreshShown();
}

void InputField::setText(std::string value) {
  // Cut before comparing: with limit 3 and text "abc", setting "abcd" is no change and calls
  // nothing.
  cut(value, characterLimit);
  if (value == text_) return;
  text_ = std::move(value);
  refreshShown();
  onValueChanged.invoke(world(), Arg::ofText(text_));
}

void InputField::refreshShown() {
  if (Text* t = textComponent.get()) t->setText(text_);
  if (UiGraphic* p = placeholder.get()) p->setEnabled(text_.empty() && !isFocused());
}

bool InputField::isFocused() const {
  UiSystem* s = ui();
  return s && s->focusedField() == this;
}

void InputField::activate() {
  if (!isInteractable()) return;
  if (UiSystem* s = ui()) s->focus(this);
  // Refreshed after the focus moves, since the placeholder's visibility depends on isFocused().
  refreshShown();
}

void InputField::deactivate() {
  if (isFocused()) ui()->focus(nullptr);
}

void InputField::endEdit() {
  refreshShown();
  onEndEdit.invoke(world(), Arg::ofText(text_));
}

void InputField::typed(Input& in) {
  static const Name kBackspace(Input::kKeyBackspace), kReturn(Input::kKeyReturn);
  const bool back = in.keyDown(kBackspace);
  if (in.typedText().empty() && !back) {
    if (in.keyDown(kReturn)) deactivate();
    return;
  }
  // Edits are collected in a copy, so a frame with several characters calls onValueChanged at most
  // once.
  std::string next = text_;
  const std::string& typed = in.typedText();
  for (size_t i = 0; i < typed.size();) {
    const size_t n = utf8Length(static_cast<unsigned char>(typed[i]));
    const auto c = static_cast<unsigned char>(typed[i]);
    // Control characters such as tab and newline, and DEL, are dropped; bytes from 0x80 up start
    // multi-byte characters and pass.
    if (c >= 0x20 && c != 0x7F && (characterLimit <= 0 || characters(next) < static_cast<size_t>(characterLimit)))
      next.append(typed, i, n);
    i += n;
  }
  // Backspace acts after this frame's typed text. It walks back over continuation bytes (10xxxxxx)
  // to remove a whole character: for the two bytes D0 96, i goes from 1 to 0 and both are cut.
  if (back && !next.empty()) {
    size_t i = next.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(next[i]) & 0xC0) == 0x80) --i;
    next.resize(i);
  }
  setText(std::move(next));
  // Return is handled last, so characters typed in the same frame are in the text before the focus
  // goes.
  if (in.keyDown(kReturn)) deactivate();
}

void InputField::emitCaret(UiDrawList& out, UiSystem& ui) const {
  const Text* t = textComponent.get();
  if (!t || !t->isActiveAndEnabled()) return;
  // Blinks twice a second, on real time.
  if (std::fmod(ui.world().time().unscaledTimeD(), 1.0) >= 0.5) return;
  const float h = t->caretHeight();
  if (h <= 0.0f) return;
  const GlyphAtlas* a = t->layout().atlas();
  // The descender is negative, so this lowers the caret's foot from the baseline to the bottom of
  // the letters.
  const Vec2 foot = t->caretPosition() + Vec2(0.0f, a ? a->descender : 0.0f);
  UiQuad q;
  q.min = glm::round(foot);
  // Width is a sixteenth of the height but at least one pixel: a height of 32 gives 2, and 8 still
  // gives 1.
  q.max = q.min + Vec2(std::max(1.0f, std::round(h / 16.0f)), std::round(h));
  q.color = t->drawColor();
  out.quads.push_back(q);
}

void InputField::onEnable() {
  Selectable::onEnable();
  // Set silently because enabling only shows the stored text; onValueChanged is not called either.
  if (Text* t = textComponent.get()) t->setTextSilently(text_);
  if (UiGraphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

void InputField::onDisable() {
  // Give up the focus while still enabled, before the base class does its own disabling.
  deactivate();
  Selectable::onDisable();
}

void InputField::onPointerClick(const PointerEvent&) { activate(); }

bool InputField::scriptValue(std::string_view verb, const nlohmann::ordered_json& value, std::string& err) {
  if (verb != "type") return false;
  if (!value.is_string()) {
    err = "expected a text";
    return true;
  }
  if (!usableByScript(verb)) return true;
  // As if the player cleared the field, typed the text and confirmed it.
  activate();
  // Goes past the control character filter in typed(), but the character limit still applies, and
  // an equal text sends no change event.
  setText(value.get<std::string>());
  deactivate();
  return true;
}

// The "text" setter stores the value directly, without limit, display update or event; onEnable()
// puts it on screen.
void InputField::registerClass(ClassRegistry& r) {
  r.add<InputField, Selectable>("InputField")
      .property<std::string>(
          "text", [](const InputField& f) { return f.text(); }, [](InputField& f, const std::string& v) { f.text_ = v; })
      .field("textComponent", &InputField::textComponent)
      .field("placeholder", &InputField::placeholder)
      .field("characterLimit", &InputField::characterLimit)
      .field("onValueChanged", &InputField::onValueChanged)
      .field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace zirna

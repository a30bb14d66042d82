/*
 * Holds a chosen index and keeps the caption text in step with it. Whether the list is open is not
 * stored here: the UiSystem knows the one open dropdown, and show(), hide() and isOpen() go
 * through it. emitList() works out the list's place while drawing and stores it, and rowAt() later
 * uses that stored geometry to find the entry under a point. Changes by setValue() and by scripts
 * share the same clamping and notification.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

void Dropdown::setValueWithoutNotify(int index) {
  // The empty case is apart because clamp() needs a lower bound no greater than the upper, and
  // size - 1 would be -1.
  value_ = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
  refreshCaption(true);
}

void Dropdown::setValue(int index) {
  const int before = value_;
  setValueWithoutNotify(index);
  // Compared after clamping: with three options and value 2, setValue(9) ends at 2 again and calls
  // nothing.
  if (value_ != before) onValueChanged.invoke(world(), Arg::ofInt(value_));
}

void Dropdown::refreshCaption(bool traced) {
  Text* t = captionText.get();
  if (!t) return;
  std::string s = options.empty() ? std::string() : options[static_cast<size_t>(value_)];
  if (traced) t->setText(std::move(s));
  else t->setTextSilently(std::move(s));
}

bool Dropdown::isOpen() const {
  UiSystem* s = ui();
  return s && s->openDropdown() == this;
}

void Dropdown::show() {
  if (!isInteractable() || options.empty()) return;
  if (UiSystem* s = ui()) s->openList(*this);
}

void Dropdown::hide() {
  if (isOpen()) ui()->closeList();
}

// The registered "value" property stores its index unchecked, so it is brought into range here
// before the caption reads options[value_]. No event is sent for this correction.
void Dropdown::onEnable() {
  Selectable::onEnable();
  if (!options.empty()) value_ = std::clamp(value_, 0, static_cast<int>(options.size()) - 1);
  refreshCaption(false);
}

void Dropdown::onDisable() {
  // Close the list first, so the UiSystem does not keep a disabled dropdown open.
  hide();
  Selectable::onDisable();
}

void Dropdown::onPointerClick(const PointerEvent&) {
  if (isOpen()) hide();
  else show();
}

// Screen y grows upward, so rows are counted down from the top edge: with top 300, row height 40
// and p.y 215, 85 / 40 gives row 2. The clamp keeps a point on the very bottom edge in the last
// row. Before the first drawing rowH_ is 0 and the answer is -1.
int Dropdown::rowAt(Vec2 p) const {
  if (rowH_ <= 0.0f || !list_.contains(p)) return -1;
  const int row = static_cast<int>((list_.max.y - p.y) / rowH_);
  return std::clamp(row, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::emitList(UiDrawList& out, UiSystem& ui) {
  UiRect* r = getComponent<UiRect>();
  if (!r || options.empty()) return;
  const ScreenRect own = r->screenRect();
  rowH_ = own.size().y;
  const float h = rowH_ * static_cast<float>(options.size());
  list_.min.x = own.min.x;
  list_.max.x = own.max.x;
  // Below is preferred, and is also used when neither side has room. With the dropdown at y 100 to
  // 140, three rows need 120: 100 - 120 is negative and 260 fits a 1080 screen, so the list opens
  // above, from 140 to 260.
  if (own.min.y - h >= 0.0f || own.max.y + h > ui.screenSize().y) {
    list_.max.y = own.min.y;
    list_.min.y = own.min.y - h;
  } else {
    list_.min.y = own.max.y;
    list_.max.y = own.max.y + h;
  }
  UiQuad bg;
  bg.min = list_.min;
  bg.max = list_.max;
  bg.color = listColor;
  out.quads.push_back(bg);
  // The entries' texts, at the caption's size.
  const Text* caption = captionText.get();
  const int size = itemFontSize > 0 ? itemFontSize : (caption ? caption->fontSize : 32);
  const float scale = r->canvasScale();
  const int px = static_cast<int>(std::lround(static_cast<float>(size) * scale));
  GlyphAtlas* atlas = px > 0 ? ui.fonts().atlas(px) : nullptr;
  const float pad = std::round(8.0f * scale);
  const Vec2 box(std::max(0.0f, list_.size().x - 2.0f * pad), rowH_);
  // Text layout is reused between frames and rebuilt only when marked stale or when the pixel
  // size, the width or the number of options differs.
  if (atlas && (rowsStale_ || rowsPx_ != atlas->pixelSize() || rowsWidth_ != box.x || rows_.size() != options.size())) {
    rows_.resize(options.size());
    for (size_t i = 0; i < options.size(); ++i)
      rows_[i].build(options[i], ui.fonts(), *atlas, box, TextAlign::MiddleLeft, false, 1.0f);
    rowsStale_ = false;
    rowsPx_ = atlas->pixelSize();
    rowsWidth_ = box.x;
  }
  for (size_t i = 0; i < options.size(); ++i) {
    const float top = list_.max.y - rowH_ * static_cast<float>(i);
    // The highlight goes into the draw list before the row's text, so the text lies over it.
    if (static_cast<int>(i) == value_) {
      UiQuad sel;
      sel.min = Vec2(list_.min.x, top - rowH_);
      sel.max = Vec2(list_.max.x, top);
      sel.color = selectedColor;
      out.quads.push_back(sel);
    }
    if (atlas && i < rows_.size()) rows_[i].emit(out, Vec2(list_.min.x + pad, top - rowH_), itemTextColor);
  }
}

// False means the verb is not for this class; true means it was taken, with `err` filled when the
// value was bad.
bool Dropdown::scriptValue(std::string_view verb, const nlohmann::ordered_json& value, std::string& err) {
  if (verb != "dropdown") return false;
  int index = -1;
  if (value.is_number_integer()) {
    index = value.get<int>();
  } else if (value.is_string()) {
    // The search does not stop at a match, so of several options with equal text the last one is
    // chosen.
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i] == value.get_ref<const std::string&>()) index = static_cast<int>(i);
    if (index < 0) {
      err = "\"" + world().pathOf(&gameObject()) + "\" has no option \"" + value.get<std::string>() + "\"";
      return true;
    }
  } else {
    err = "expected an option's index or text";
    return true;
  }
  if (index < 0 || index >= static_cast<int>(options.size())) {
    err = "option " + std::to_string(index) + " is out of range (the dropdown has " + std::to_string(options.size()) +
          ")";
    return true;
  }
  if (usableByScript(verb)) {
    hide();
    setValue(index);
  }
  return true;
}

void Dropdown::registerClass(ClassRegistry& r) {
  r.add<Dropdown, Selectable>("Dropdown")
      .field("options", &Dropdown::options)
      .property<int>(
          "value", [](const Dropdown& d) { return d.value_; }, [](Dropdown& d, int v) { d.value_ = v; })
      .field("captionText", &Dropdown::captionText)
      .field("onValueChanged", &Dropdown::onValueChanged)
      .field("listColor", &Dropdown::listColor)
      .field("itemTextColor", &Dropdown::itemTextColor)
      .field("selectedColor", &Dropdown::selectedColor)
      .field("itemFontSize", &Dropdown::itemFontSize);
}

}  // namespace zirna

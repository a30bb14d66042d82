#pragma once
// A dropdown: a list of option texts, the chosen one shown in
// `captionText`. A click opens the list below it (above when the screen
// has no room), drawn over everything; picking an entry sets the value
// (its index) and closes the list, a press anywhere else only closes it.
// `onValueChanged` is called with the index when it changes.
#include <string>
#include <vector>

#include "platform/reflect/Binding.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLayout.h"

namespace zirna {

class Text;

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  Ref<Text> captionText;
  Binding onValueChanged;
  Vec4 listColor{0.12f, 0.12f, 0.12f, 0.95f};
  Vec4 itemTextColor{1.0f};
  Vec4 selectedColor{0.3f, 0.3f, 0.3f, 1.0f};
  int itemFontSize = 0;  // 0: the caption's size

  int value() const { return value_; }
  // Calls onValueChanged when the index changes; out-of-range indices are clamped.
  void setValue(int index);
  void setValueWithoutNotify(int index);
  bool isOpen() const;
  void show();
  void hide();

  void onEnable() override;
  void onDisable() override;
  void onPointerClick(const PointerEvent& e) override;
  bool scriptValue(std::string_view verb, const nlohmann::ordered_json& value, std::string& err) override;

  static void registerClass(ClassRegistry& r);

 private:
  friend class UiSystem;
  // The list's rectangle and the entry under a point (-1: none), as last drawn.
  const ScreenRect& listRect() const { return list_; }
  int rowAt(Vec2 p) const;
  void emitList(UiDrawList& out, UiSystem& ui);
  void refreshCaption(bool traced);
  int value_ = 0;
  ScreenRect list_;
  float rowH_ = 0.0f;
  std::vector<TextLayout> rows_;
  int rowsPx_ = 0;
  float rowsWidth_ = 0.0f;
  bool rowsStale_ = true;
};

}  // namespace zirna

#pragma once
// A text field the player types into. A click focuses it; while focused it
// takes the text typed on the keyboard (Input's typed text), Backspace
// removes the last character and Return ends the edit, as does a press
// anywhere else. `onValueChanged` is called with the text on each change,
// `onEndEdit` with the text when the edit ends. The text shows in
// `textComponent`; `placeholder` shows instead while the field is empty.
#include <string>

#include "platform/reflect/Binding.h"
#include "platform/ui/Selectable.h"

namespace zirna {

class Input;
class Text;
struct UiDrawList;

class InputField : public Selectable {
 public:
  Ref<Text> textComponent;
  Ref<UiGraphic> placeholder;
  int characterLimit = 0;  // 0: no limit (in characters)
  Binding onValueChanged;
  Binding onEndEdit;

  const std::string& text() const { return text_; }
  // Calls onValueChanged when the text changes (cut to the limit).
  void setText(std::string value);
  void setTextWithoutNotify(std::string value);
  bool isFocused() const;
  void activate();  // focus it
  void deactivate();  // end the edit

  void onEnable() override;
  void onDisable() override;
  void onPointerClick(const PointerEvent& e) override;
  bool scriptValue(std::string_view verb, const nlohmann::ordered_json& value, std::string& err) override;

  static void registerClass(ClassRegistry& r);

 private:
  friend class UiSystem;
  void typed(Input& in);
  void endEdit();
  void refreshShown();
  void emitCaret(UiDrawList& out, UiSystem& ui) const;
  std::string text_;
};

}  // namespace zirna

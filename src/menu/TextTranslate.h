#pragma once
// A label's own translations. When the label first runs it writes the text
// of the device's language into the label, if the scene gave it one for
// that language: Spanish, Portuguese, Russian or Korean. A language the
// label has no text for keeps the scene's English text.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class Text;

class TextTranslate : public Component {
 public:
  Ref<Text> t;          // the label on this object
  bool contin = false;  // a translation will be written
  std::string Spanish;  // empty: none
  std::string Portuguese;
  std::string Russian;
  std::string Korean;

  void onStart() override;

  // Decides from the device's language and records the answer in `contin`.
  bool CanTrans();
  void Translate();

  static void registerClass(ClassRegistry& r);

 private:
  // This label's text for `language`; nullptr for a language it has no field for.
  const std::string* fieldFor(const std::string& language) const;
  std::string language() const;
};

}  // namespace zirna

/*
 * Picks one of four optional strings by the name of the system language and writes it into the
 * text component on the same object. On start CanTrans runs first, and Translate follows only if
 * it returns true. Each looks the language up for itself, so neither uses the other's result.
 */
#include "menu/TextTranslate.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Text.h"

namespace zirna {

std::string TextTranslate::language() const {
  // Read each time: nothing about the language is kept.
  const auto* app = world().service<AppServices>();
  return app ? app->systemLanguage() : "English";
}

const std::string* TextTranslate::fieldFor(const std::string& language) const {
  if (language == "Spanish") return &Spanish;
  if (language == "Portuguese") return &Portuguese;
  if (language == "Russian") return &Russian;
  if (language == "Korean") return &Korean;
  return nullptr;
}

void TextTranslate::onStart() {
  t = getComponent<Text>();
  if (CanTrans()) Translate();
}

bool TextTranslate::CanTrans() {
  // A language without a field leaves `contin` at its earlier value, which is then returned;
  // Translate finds no field either and writes nothing.
  if (const std::string* text = fieldFor(language())) contin = !text->empty();
  return contin;
}

void TextTranslate::Translate() {
  if (const std::string* text = fieldFor(language())) t->setText(*text);
}

void TextTranslate::registerClass(ClassRegistry& r) {
  r.add<TextTranslate>("TextTranslate")
      .field("t", &TextTranslate::t)
      .field("contin", &TextTranslate::contin)
      .field("Spanish", &TextTranslate::Spanish)
      .field("Portuguese", &TextTranslate::Portuguese)
      .field("Russian", &TextTranslate::Russian)
      .field("Korean", &TextTranslate::Korean)
      .op<&TextTranslate::CanTrans>("CanTrans")
      .op<&TextTranslate::Translate>("Translate");
}

}  // namespace zirna

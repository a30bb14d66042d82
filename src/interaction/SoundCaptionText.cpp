/*
 * Holds the caption words in one constant table and picks a row by id or by clip name. A lookup
 * hands out a pointer into that table, so it stays valid for the whole run and two captions can be
 * compared by address. The words for directions sit in a second table, and compose joins the two
 * into the line shown. An unknown language falls back to English in both.
 */
#include "interaction/SoundCaptionText.h"

namespace zirna {

namespace {
constexpr SoundCaptionText kTexts[] = {
    {"steps", "", "Footsteps", "Pasos", "Passos", "Шаги", "발소리"},
    {"breath", "breath", "Heavy breathing", "Respiración pesada", "Respiração pesada", "Тяжёлое дыхание",
     "거친 숨소리"},
    {"cry", "hurt", "A cry of pain", "Un grito de dolor", "Um grito de dor", "Крик боли", "고통스러운 비명"},
    {"laugh", "laugh laugh_far", "A cackling laugh", "Una risa siniestra", "Uma risada sinistra", "Зловещий смех",
     "섬뜩한 웃음소리"},
    {"doorOpens", "door_open door_open2 jail_open", "A door opens", "Se abre una puerta", "Uma porta se abre",
     "Открывается дверь", "문이 열린다"},
    {"doorCloses", "door_close jail_close", "A door closes", "Se cierra una puerta", "Uma porta se fecha",
     "Закрывается дверь", "문이 닫힌다"},
    {"drawer", "drawer_open drawer_close", "A drawer slides", "Un cajón se desliza", "Uma gaveta desliza",
     "Скрипит ящик", "서랍이 끌린다"},
    {"bell", "bell1 bell2", "A bell rings", "Suena una campana", "Um sino toca", "Звонит колокол", "종이 울린다"},
    {"floorBreaks", "break_floor", "The floor gives way", "El suelo se hunde", "O chão cede", "Пол проваливается",
     "바닥이 무너진다"},
    {"theme", "theme", "Music starts", "Empieza la música", "A música começa", "Начинается музыка",
     "음악이 시작된다"},
};

struct Words {
  const char* language;
  const char* ahead;
  const char* behind;
  const char* left;
  const char* right;
};
constexpr Words kDirections[] = {
    {"English", "ahead", "behind", "left", "right"},
    {"Spanish", "delante", "detrás", "a la izquierda", "a la derecha"},
    {"Portuguese", "à frente", "atrás", "à esquerda", "à direita"},
    {"Russian", "впереди", "сзади", "слева", "справа"},
    {"Korean", "앞", "뒤", "왼쪽", "오른쪽"},
};

// `clip` without its extension.
std::string_view stem(std::string_view clip) {
  // Cuts at the last dot only: "door_open.wav" gives "door_open", and "a.b.wav" gives "a.b".
  const size_t dot = clip.rfind('.');
  return dot == std::string_view::npos ? clip : clip.substr(0, dot);
}

// Compares whole words, so "laugh" does not match inside "laugh_far". For the list "laugh
// laugh_far" and the name "laugh_far", the first word fails, six characters are removed, and the
// rest matches as the last word. An empty list matches nothing.
bool listed(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const size_t sp = list.find(' ');
    if (list.substr(0, sp) == name) return true;
    if (sp == std::string_view::npos) break;
    list.remove_prefix(sp + 1);
  }
  return false;
}
}  // namespace

const SoundCaptionText* SoundCaptionText::byId(std::string_view id) {
  for (const SoundCaptionText& t : kTexts)
    if (id == t.id) return &t;
  return nullptr;
}

const SoundCaptionText* SoundCaptionText::find(std::string_view sourceCaption, std::string_view clip) {
  // A caption named by the source settles the matter: if its id is unknown the result is null, and
  // the clip is not tried.
  if (!sourceCaption.empty()) return byId(sourceCaption);
  const std::string_view name = stem(clip);
  if (name.empty()) return nullptr;
  // The first row that lists the clip wins, so a clip name belongs in one row only.
  for (const SoundCaptionText& t : kTexts)
    if (listed(t.clips, name)) return &t;
  return nullptr;
}

std::string SoundCaptionText::ids() {
  std::string out;
  for (const SoundCaptionText& t : kTexts) {
    if (!out.empty()) out += ", ";
    out += t.id;
  }
  return out;
}

const char* SoundCaptionText::in(std::string_view language) const {
  if (language == "Spanish") return es;
  if (language == "Portuguese") return pt;
  if (language == "Russian") return ru;
  if (language == "Korean") return ko;
  return en;
}

const char* SoundCaptionText::direction(SoundDirection d, std::string_view language) {
  // Starts on the English row, which stays chosen when no row has the language. The names must
  // match exactly, including case.
  const Words* w = &kDirections[0];
  for (const Words& each : kDirections)
    if (language == each.language) w = &each;
  switch (d) {
    case SoundDirection::Ahead: return w->ahead;
    case SoundDirection::Behind: return w->behind;
    case SoundDirection::Left: return w->left;
    case SoundDirection::Right: return w->right;
    case SoundDirection::None: break;
  }
  return "";
}

// Not translated, so traces read the same whatever language the player uses.
const char* SoundCaptionText::directionName(SoundDirection d) {
  switch (d) {
    case SoundDirection::Ahead: return "ahead";
    case SoundDirection::Behind: return "behind";
    case SoundDirection::Left: return "left";
    case SoundDirection::Right: return "right";
    case SoundDirection::None: break;
  }
  return "none";
}

void SoundCaptionText::compose(std::string& out, const SoundCaptionText& c, SoundDirection d,
                               std::string_view language) {
  // Replaces whatever `out` held. A door opening on the left gives "A door opens (left)" in
  // English and "Se abre una puerta (a la izquierda)" in Spanish; without a direction there are no
  // brackets.
  out = c.in(language);
  if (d == SoundDirection::None) return;
  out += " (";
  out += direction(d, language);
  out += ")";
}

}  // namespace zirna

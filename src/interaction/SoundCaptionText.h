#pragma once
// What the sound captions say: for each sound a player who cannot hear
// would miss, its id, the clips that make it, and its words in English,
// Spanish, Portuguese, Russian and Korean; and the four directions a sound
// comes from, in the same languages.
#include <string>
#include <string_view>

namespace zirna {

enum class SoundDirection { None, Ahead, Behind, Left, Right };

struct SoundCaptionText {
  const char* id;
  const char* clips;  // clip names without extension, separated by spaces
  const char* en;
  const char* es;
  const char* pt;
  const char* ru;
  const char* ko;

  // The caption with this id, or null.
  static const SoundCaptionText* byId(std::string_view id);
  // The caption of a sound: `sourceCaption` when the source names one,
  // else the one its clip (a file name, with or without extension) makes;
  // null for sounds that are not captioned.
  static const SoundCaptionText* find(std::string_view sourceCaption, std::string_view clip);
  // Every id, separated by ", " (for error lines).
  static std::string ids();
  // The words in `language` (English for any language without its own).
  const char* in(std::string_view language) const;
  // The direction's word in `language`; "" for None.
  static const char* direction(SoundDirection d, std::string_view language);
  // A trace's name of the direction: "ahead", "behind", "left", "right", "none".
  static const char* directionName(SoundDirection d);
  // The line shown: the words, and the direction after them in brackets.
  static void compose(std::string& out, const SoundCaptionText& c, SoundDirection d, std::string_view language);
};

}  // namespace zirna

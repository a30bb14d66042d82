/*
 * Lets enum fields be stored as strings. Each enum has a table of names indexed by its numeric
 * value, and one shared template searches that table to load, indexes it to dump and lists it in
 * error messages. The FieldTraits specialisations at the end connect each enum to that template.
 * Enumerators and names must stay in the same order, or loading and dumping would use the wrong
 * value.
 */
#pragma once
// The choice fields of the user interface (text alignment, image fill,
// slider direction), written by name in scene files.
#include <array>
#include <string>

#include "platform/reflect/FieldTraits.h"

namespace zirna {

// The order also carries meaning: value / 3 is the row and value % 3 the column, as TextLayout
// reads them.
enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class ImageType { Simple, Filled };
// Horizontal origin 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// Left undefined, so an enum without a name table fails to compile when used as a field.
template <class E>
struct EnumNames;
template <>
struct EnumNames<TextAlign> {
  static constexpr std::array<const char*, 9> names = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                       "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <>
struct EnumNames<ImageType> {
  static constexpr std::array<const char*, 2> names = {"Simple", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array<const char*, 3> names = {"Horizontal", "Vertical", "Radial360"};
};
template <>
struct EnumNames<SliderDirection> {
  static constexpr std::array<const char*, 4> names = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

template <class E>
struct EnumFieldTraits {
  // For ImageType this gives: one of "Simple", "Filled".
  static std::string typeName() {
    std::string s = "one of";
    for (size_t i = 0; i < EnumNames<E>::names.size(); ++i) s += std::string(i ? ", \"" : " \"") + EnumNames<E>::names[i] + "\"";
    return s;
  }
  // Names match exactly, including case; on failure v keeps its value.
  static bool load(const Json& j, E& v, LoadContext&, std::string& err) {
    if (j.is_string()) {
      const std::string& s = j.get_ref<const std::string&>();
      for (size_t i = 0; i < EnumNames<E>::names.size(); ++i)
        if (s == EnumNames<E>::names[i]) {
          v = static_cast<E>(i);
          return true;
        }
    }
    err = "expected " + typeName();
    return false;
  }
  // v must be a listed enumerator, since its number indexes the table directly.
  static Json dump(const E& v, DumpContext&) { return Json(EnumNames<E>::names[static_cast<size_t>(v)]); }
  // Enums hold no object references, so a copy has nothing to remap.
  static void remap(E&, const RemapTable&) {}
};

template <>
struct FieldTraits<TextAlign> : EnumFieldTraits<TextAlign> {};
template <>
struct FieldTraits<ImageType> : EnumFieldTraits<ImageType> {};
template <>
struct FieldTraits<FillMethod> : EnumFieldTraits<FillMethod> {};
template <>
struct FieldTraits<SliderDirection> : EnumFieldTraits<SliderDirection> {};

}  // namespace zirna

/*
 * Reads an argument of one kind as another by switching on `kind`; a kind with no reading in the
 * wanted type gives false, 0 or empty text, not an error.
 */
#include "platform/reflect/Arg.h"

#include <cmath>

#include "platform/core/MathUtil.h"

namespace zirna {

const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Text: return "text";
    case ArgKind::Object: return "object";
  }
  return "?";
}

bool Arg::asBool() const {
  switch (kind) {
    case ArgKind::Bool: return b;
    case ArgKind::Int: return i != 0;
    case ArgKind::Float: return f != 0.0f;
    // Only these exact spellings count as true, so "TRUE" and "yes" read as false.
    case ArgKind::Text: return s == "true" || s == "1";
    case ArgKind::Object: return static_cast<bool>(o);
    default: return false;
  }
}

int Arg::asInt() const {
  switch (kind) {
    case ArgKind::Bool: return b ? 1 : 0;
    case ArgKind::Int: return i;
    // Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    case ArgKind::Float: return static_cast<int>(std::lround(f));
    // Takes the leading number and ignores the rest: "12px" gives 12, "abc" gives 0.
    case ArgKind::Text: return std::atoi(s.c_str());
    default: return 0;
  }
}

float Arg::asFloat() const {
  switch (kind) {
    case ArgKind::Bool: return b ? 1.0f : 0.0f;
    case ArgKind::Int: return static_cast<float>(i);
    case ArgKind::Float: return f;
    case ArgKind::Text: return std::strtof(s.c_str(), nullptr);
    default: return 0.0f;
  }
}

std::string Arg::asText() const {
  switch (kind) {
    case ArgKind::Bool: return b ? "true" : "false";
    case ArgKind::Int: return std::to_string(i);
    case ArgKind::Float: return math::formatFloat(f);
    case ArgKind::Text: return s;
    default: return {};
  }
}

}  // namespace zirna

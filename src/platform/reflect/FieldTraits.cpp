/*
 * Checks JSON numbers before they are narrowed to a field's type, and tests and words the ranges a
 * field may hold. Both readers leave the output untouched when they refuse a value.
 */
#include "platform/reflect/FieldTraits.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

namespace zirna {

bool readNumber(const Json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // 1e39 is a finite double but too large for a float, so it is refused before the cast.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
  out = static_cast<float>(d);
  return true;
}

bool readNumber(const Json& j, int& out) {
  // Unsigned comes first because the library counts unsigned values as integers too, and one
  // beyond int64 range would turn negative in the signed read.
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return false;
  } else if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if (v < INT_MIN || v > INT_MAX) return false;
  } else {
    return false;
  }
  out = static_cast<int>(j.get<int64_t>());
  return true;
}

bool numbersWithin(const Json& j, double lo, double hi) {
  if (j.is_number()) {
    const double d = j.get<double>();
    return d >= lo && d <= hi;
  }
  if (j.is_array()) {
    for (const Json& x : j)
      if (!numbersWithin(x, lo, hi)) return false;
    return true;
  }
  return true;  // not a number: the field's own reading says what it expects
}

std::string rangeText(double lo, double hi) {
  auto num = [](double v) {
    char buf[32];
    // Seven digits hide widening noise: 0.1f arrives as 0.10000000149 and prints as 0.1.
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return std::string(buf);
  };
  return "a number from " + num(lo) + " to " + num(hi);
}

}  // namespace zirna

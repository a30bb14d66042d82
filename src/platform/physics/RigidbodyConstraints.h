#pragma once
// Axes a body may not move along or turn about, as flags. Scene files give
// them as a number, one name ("FreezeRotation") or a list of names.
#include <cstdint>
#include <string>

#include "platform/reflect/FieldTraits.h"

namespace zirna {

enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) & static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
// True when every flag of `flags` is set in `c`.
constexpr bool hasAll(RigidbodyConstraints c, RigidbodyConstraints flags) { return (c & flags) == flags; }

namespace constraints {
// Reads a number, a name or a list of names; false with `err` on anything else.
bool parse(const Json& j, RigidbodyConstraints& out, std::string& err);
// The single-axis names of the set flags, as a list.
Json toJson(RigidbodyConstraints c);
}  // namespace constraints

template <>
struct FieldTraits<RigidbodyConstraints> {
  static std::string typeName() { return "constraints"; }
  static bool load(const Json& j, RigidbodyConstraints& v, LoadContext&, std::string& err) {
    return constraints::parse(j, v, err);
  }
  static Json dump(const RigidbodyConstraints& v, DumpContext&) { return constraints::toJson(v); }
  static void remap(RigidbodyConstraints&, const RemapTable&) {}
};

}  // namespace zirna

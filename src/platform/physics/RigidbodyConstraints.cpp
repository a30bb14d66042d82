/*
 * Converts constraint flags between scene-file JSON and the enum. parse() and toJson() share one
 * name table: reading accepts single and combined names, while writing lists only single-axis
 * names, which parse() joins back into the same flags. A failed parse leaves `out` as it was.
 */
#include "platform/physics/RigidbodyConstraints.h"

#include <string_view>

namespace zirna::constraints {

namespace {
struct Named {
  const char* name;
  RigidbodyConstraints value;
};
constexpr Named kNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};
constexpr const char* kExpected =
    "expected a number, a constraint name or a list of them (None, FreezePositionX/Y/Z, FreezeRotationX/Y/Z, "
    "FreezePosition, FreezeRotation, FreezeAll)";

bool byName(std::string_view s, RigidbodyConstraints& out) {
  for (const Named& n : kNames)
    if (s == n.name) {
      out = n.value;
      return true;
    }
  return false;
}
}  // namespace

bool parse(const Json& j, RigidbodyConstraints& out, std::string& err) {
  constexpr uint32_t kAll = static_cast<uint32_t>(RigidbodyConstraints::FreezeAll);
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    // FreezeAll is 126 (bits 1 to 6), so 6 passes as X and Y position, while 1, 127 and 128 each
    // carry a bit outside it and fail.
    if (v < 0 || (static_cast<uint64_t>(v) & ~static_cast<uint64_t>(kAll)) != 0) {
      err = "constraint flags " + std::to_string(v) + " out of range (0 to " + std::to_string(kAll) + ", without bit 0)";
      return false;
    }
    out = static_cast<RigidbodyConstraints>(v);
    return true;
  }
  if (j.is_string()) {
    if (byName(j.get<std::string>(), out)) return true;
    err = "unknown constraint \"" + j.get<std::string>() + "\"; " + kExpected;
    return false;
  }
  if (j.is_array()) {
    // Gathered apart from `out`, so a bad name late in the list changes nothing; an empty list
    // gives None.
    RigidbodyConstraints all = RigidbodyConstraints::None;
    for (const Json& e : j) {
      RigidbodyConstraints one;
      if (!e.is_string() || !byName(e.get<std::string>(), one)) {
        err = e.is_string() ? "unknown constraint \"" + e.get<std::string>() + "\"; " + kExpected : kExpected;
        return false;
      }
      all = all | one;
    }
    out = all;
    return true;
  }
  err = kExpected;
  return false;
}

Json toJson(RigidbodyConstraints c) {
  Json a = Json::array();
  for (const Named& n : kNames) {
    uint32_t v = static_cast<uint32_t>(n.value);
    // v & (v - 1) is 0 for a single bit: 8 & 7 is 0, but FreezePosition is 14 and 14 & 13 is 12,
    // so its three axes are listed instead.
    if (v != 0 && (v & (v - 1)) == 0 && hasAll(c, n.value)) a.push_back(n.name);
  }
  return a;
}

}  // namespace zirna::constraints

/*
 * Turns a scene's navigation block into NavSettings, starting from the defaults and overwriting a
 * field only once its value has passed the checks. The keys are taken one at a time: plain floats
 * through a table, the two whole numbers together, and the bounds as a pair. A bad or unknown key
 * adds an error and the loop goes on, so the result is complete even when errors were found.
 */
#include "platform/nav/NavSettings.h"

#include <cmath>

#include "platform/core/WorldLimits.h"
#include "platform/reflect/FieldTraits.h"

namespace zirna {

namespace {

using Json = nlohmann::ordered_json;

// Compares as double before narrowing, and leaves `out` alone on failure so the default survives.
bool readFloat(const Json& j, float lo, float hi, float& out) {
  if (!j.is_number()) return false;
  double v = j.get<double>();
  if (!(v >= lo && v <= hi)) return false;
  out = static_cast<float>(v);
  return true;
}

// A point within the world's range.
bool readVec3(const Json& j, Vec3& out) {
  // `out` may be partly filled when a later component fails, so callers must ignore it on false.
  if (!j.is_array() || j.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    float& x = out[static_cast<int>(i)];
    if (!readNumber(j[i], x) || !(std::fabs(x) <= limits::kPosition)) return false;
  }
  return true;
}

std::string range(float lo, float hi) { return "a number from " + math::formatFloat(lo) + " to " + math::formatFloat(hi); }

}  // namespace

NavSettings NavSettings::fromJson(const Json& block, const std::string& where, std::vector<std::string>& errors) {
  NavSettings s;
  // An absent block is no error: the defaults apply.
  if (block.is_null()) return s;
  if (!block.is_object()) {
    errors.push_back(where + ": expected an object of navigation settings");
    return s;
  }
  struct FloatKey {
    const char* key;
    float NavSettings::*field;
    float lo, hi;
  };
  // Each row ties a key to its field and limits. An agentSlope of 90 is over 89, so it is reported
  // and the slope stays 45.
  static const FloatKey kFloats[] = {
      {"agentRadius", &NavSettings::agentRadius, 0.0f, 10.0f}, {"agentHeight", &NavSettings::agentHeight, 0.1f, 20.0f},
      {"agentClimb", &NavSettings::agentClimb, 0.0f, 10.0f},   {"agentSlope", &NavSettings::agentSlope, 0.0f, 89.0f},
      {"cellSize", &NavSettings::cellSize, 0.02f, 2.0f},       {"cellHeight", &NavSettings::cellHeight, 0.01f, 2.0f},
  };
  for (auto& [key, value] : block.items()) {
    const std::string at = where + "/" + key;
    bool known = false;
    for (const FloatKey& f : kFloats) {
      if (key != f.key) continue;
      known = true;
      if (!readFloat(value, f.lo, f.hi, s.*f.field)) errors.push_back(at + ": expected " + range(f.lo, f.hi));
    }
    if (known) continue;
    if (key == "tileSize" || key == "maxAgents") {
      const int lo = key == "tileSize" ? 16 : 1, hi = key == "tileSize" ? 512 : 8192;
      int& field = key == "tileSize" ? s.tileSize : s.maxAgents;
      // A value written as 128.0 is a float in JSON and is refused. The range is tested in 64
      // bits, before the value is narrowed to int.
      if (!value.is_number_integer() || value.get<int64_t>() < lo || value.get<int64_t>() > hi)
        errors.push_back(at + ": expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
      else
        field = value.get<int>();
    } else if (key == "bounds") {
      // Read into locals so that the settings change only after both corners have passed.
      Vec3 lo, hi;
      if (!value.is_object() || !value.contains("min") || !value.contains("max") || value.size() != 2 ||
          !readVec3(value["min"], lo) || !readVec3(value["max"], hi)) {
        errors.push_back(at + ": expected {\"min\": [x, y, z], \"max\": [x, y, z]} (each within ±" +
                         math::formatFloat(limits::kPosition) + ")");
      } else if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z)) {
        // Equal values fail too, so a box without thickness on some axis is refused.
        errors.push_back(at + ": min must be below max on every axis");
      } else {
        s.hasBounds = true;
        s.boundsMin = lo;
        s.boundsMax = hi;
      }
    } else {
      errors.push_back(at +
                       ": unknown key (expected agentRadius, agentHeight, agentClimb, agentSlope, cellSize, cellHeight, "
                       "tileSize, maxAgents, bounds)");
    }
  }
  return s;
}

}  // namespace zirna

/*
 * Reads a scene's "render" block over settings the caller has already filled, usually with
 * defaults. Each key is checked and stored as it comes, and the first bad one stops the reading
 * with a message that names it. Rooms and openings wait until the loop is done and go to RoomGraph
 * together.
 */
#include "platform/render/RenderSettings.h"

namespace zirna {

namespace {
// Colours and distances are finite numbers within float range.
bool rgb(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  Vec3 c;
  for (size_t i = 0; i < 3; ++i)
    if (!readNumber(j[i], c[static_cast<int>(i)])) return false;
  out = c;
  return true;
}

// `out` changes only on success. Fog start and end pass false for nonNegative, so a start of -5 is
// accepted while a density of -5 is not.
bool number(const Json& j, float& out, bool nonNegative) {
  float v;
  if (!readNumber(j, v)) return false;
  if (nonNegative && v < 0) return false;
  out = v;
  return true;
}
}  // namespace

const char* RenderSettings::modeName(FogMode m) {
  switch (m) {
    case FogMode::Linear: return "linear";
    case FogMode::Exp: return "exp";
    case FogMode::Exp2: return "exp2";
  }
  // Reached only when `m` holds a value outside the three modes.
  return "exp2";
}

bool RenderSettings::parse(const Json& block, RenderSettings& out, World& world, std::string& err) {
  if (!block.is_object()) {
    err = "expected an object with ambient, fog, sky, gamma, vignette, grain, pointShadows, batchCell, rooms, openings";
    return false;
  }
  for (auto& [k, v] : block.items()) {
    if (k == "ambient") {
      if (!rgb(v, out.ambient)) {
        err = "ambient: expected [r, g, b]";
        return false;
      }
    } else if (k == "fog") {
      if (!v.is_object()) {
        err = "fog: expected an object with enabled, color, density, mode, start, end";
        return false;
      }
      // A reference into `out`, so fog keys that are not given keep their earlier values.
      Fog& f = out.fog;
      for (auto& [fk, fv] : v.items()) {
        // Each branch sets `ok` and `expect`, and the message is put together once below: a
        // density of -1 gives "fog/density: expected a number >= 0".
        bool ok = true;
        std::string expect;
        if (fk == "enabled") {
          ok = fv.is_boolean();
          if (ok) f.enabled = fv.get<bool>();
          expect = "bool";
        } else if (fk == "color") {
          ok = rgb(fv, f.color);
          expect = "[r, g, b]";
        } else if (fk == "density") {
          ok = number(fv, f.density, true);
          expect = "a number >= 0";
        } else if (fk == "start") {
          ok = number(fv, f.start, false);
          expect = "a number";
        } else if (fk == "end") {
          ok = number(fv, f.end, false);
          expect = "a number";
        } else if (fk == "mode") {
          std::string m = fv.is_string() ? fv.get<std::string>() : "";
          if (m == "exp2") f.mode = FogMode::Exp2;
          else if (m == "exp") f.mode = FogMode::Exp;
          else if (m == "linear") f.mode = FogMode::Linear;
          else ok = false;
          expect = "\"exp2\", \"exp\" or \"linear\"";
        } else {
          err = "fog/" + fk + ": unknown key (expected enabled, color, density, mode, start, end)";
          return false;
        }
        if (!ok) {
          err = "fog/" + fk + ": expected " + expect;
          return false;
        }
      }
    } else if (k == "sky") {
      std::string why;
      // The sky is replaced as a whole, not merged: {"color": [1, 0, 0]} gives a flat red sky with
      // nothing left of the default gradient. A failure leaves the old sky.
      if (!Material::fromJson(v, out.sky, world, why)) {
        err = "sky: " + why;
        return false;
      }
    } else if (k == "gamma" || k == "pointShadows") {
      if (!v.is_boolean()) {
        err = k + ": expected bool";
        return false;
      }
      (k == "gamma" ? out.gamma : out.pointShadows) = v.get<bool>();
    } else if (k == "vignette" || k == "grain") {
      // Read into a local first, because the upper limit is tested after number() has stored its
      // result; 1.5 never reaches the settings.
      float x = 0.0f;
      if (!number(v, x, true) || x > 1.0f) {
        err = k + ": expected a number from 0 to 1";
        return false;
      }
      (k == "vignette" ? out.vignette : out.grain) = x;
    } else if (k == "batchCell") {
      Vec3 c(0.0f);
      // rgb() serves here as a reader of three numbers. One short side is enough to refuse the
      // cell: [4, 0.4, 4] fails.
      if (!rgb(v, c) || glm::any(glm::lessThan(c, Vec3(0.5f)))) {
        err = "batchCell: expected [x, y, z], each at least 0.5";
        return false;
      }
      out.batchCell = c;
    } else if (k != "rooms" && k != "openings") {  // read together below: openings name rooms
      err = k + ": unknown key (expected ambient, fog, sky, gamma, vignette, grain, pointShadows, batchCell, rooms, "
                "openings)";
      return false;
    }
  }
  // With just one of the two keys present, the other is passed as null.
  if (block.contains("rooms") || block.contains("openings"))
    return RoomGraph::parse(block.contains("rooms") ? &block["rooms"] : nullptr,
                            block.contains("openings") ? &block["openings"] : nullptr, out.rooms, out.openings, err);
  return true;
}

}  // namespace zirna

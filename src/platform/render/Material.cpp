/*
 * Turns the JSON form of a material into a Material and back. Reading fills a fresh local material
 * key by key, then resolves the file paths it collected, and only hands the result to the caller
 * when all of it succeeded. With a render system in the world the images come from its texture
 * cache; without one the files are only tested for being readable. Writing gives back paths, not
 * images.
 */
#include "platform/render/Material.h"

#include <fstream>

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/AssetLibrary.h"
#include "platform/render/TextureCache.h"

namespace zirna {

namespace {

// Reads into a copy, so a bad element leaves `out` untouched. Elements not given keep what `out`
// held: [0.2, 0.3, 0.4] read over a white colour keeps alpha 1.
bool colour(const Json& j, int minN, int maxN, Vec4& out, std::string& err, const char* what) {
  bool ok = j.is_array() && static_cast<int>(j.size()) >= minN && static_cast<int>(j.size()) <= maxN;
  Vec4 c = out;
  for (size_t i = 0; ok && i < j.size(); ++i) ok = readNumber(j[i], c[static_cast<int>(i)]);
  if (!ok) {
    err = std::string(what) + (minN == maxN ? ": expected [r, g, b]" : ": expected [r, g, b] or [r, g, b, a]");
    return false;
  }
  out = c;
  return true;
}

bool rgb(const Json& j, Vec3& out, std::string& err, const char* what) {
  Vec4 c(out, 1.0f);
  if (!colour(j, 3, 3, c, err, what)) return false;
  out = Vec3(c);
  return true;
}

// `v` must point at n floats lying next to each other, as the components of a vector do.
Json arr(const float* v, int n) {
  Json a = Json::array();
  for (int i = 0; i < n; ++i) a.push_back(v[i]);
  return a;
}

}  // namespace

bool Material::fromJson(const Json& j, Material& out, World& world, std::string& err) {
  Material m;
  if (j.is_array()) {
    if (!colour(j, 3, 4, m.color, err, "color")) {
      // Replaces the message about the colour alone, since a bare array may be a wrong attempt at
      // a whole material.
      err = "expected a material: {\"color\": [r, g, b, a], ...} or [r, g, b, a]";
      return false;
    }
    out = std::move(m);
    return true;
  }
  if (!j.is_object()) {
    err = "expected a material: {\"color\": [r, g, b, a], \"texture\": \"textures/x.png\", \"emissive\": [r, g, b], \"unlit\": bool}";
    return false;
  }
  for (auto& [k, v] : j.items()) {
    if (k == "color") {
      if (!colour(v, 3, 4, m.color, err, "color")) return false;
    } else if (k == "emissive") {
      if (!rgb(v, m.emissive, err, "emissive")) return false;
    } else if (k == "unlit") {
      if (!v.is_boolean()) {
        err = "unlit: expected bool";
        return false;
      }
      m.unlit = v.get<bool>();
    } else if (k == "texture" || k == "normalMap" || k == "roughnessMap" || k == "lightMap") {
      // null is accepted and means no map, the same as leaving the key out.
      if (!v.is_string() && !v.is_null()) {
        err = k + ": expected a file path under the asset folder";
        return false;
      }
      // Only the path is noted here; the files are opened after the loop, once every key has been
      // accepted.
      std::string& dst = k == "texture" ? m.texture : k == "normalMap" ? m.normalMap : k == "roughnessMap" ? m.roughnessMap : m.lightMap;
      dst = v.is_string() ? v.get<std::string>() : std::string();
    } else if (k == "tile") {
      Vec2 t;
      if (!v.is_array() || v.size() != 2 || !readNumber(v[0], t.x) || !readNumber(v[1], t.y)) {
        err = "tile: expected [u, v]";
        return false;
      }
      m.tile = t;
    } else if (k == "roughness") {
      if (!v.is_number() || v.get<float>() < 0.0f || v.get<float>() > 1.0f) {
        err = "roughness: expected a number from 0 to 1";
        return false;
      }
      m.roughness = v.get<float>();
    } else if (k == "gradient") {
      if (!v.is_object()) {
        err = "gradient: expected {\"top\": [r, g, b], \"horizon\": [r, g, b], \"bottom\": [r, g, b]}";
        return false;
      }
      // The key's presence turns the gradient on, even with no colours inside; a part not named
      // stays black.
      m.gradient = true;
      for (auto& [gk, gv] : v.items()) {
        Vec3* dst = gk == "top" ? &m.top : gk == "horizon" ? &m.horizon : gk == "bottom" ? &m.bottom : nullptr;
        if (!dst) {
          err = "gradient/" + gk + ": unknown key (expected top, horizon, bottom)";
          return false;
        }
        if (!rgb(gv, *dst, err, ("gradient/" + gk).c_str())) return false;
      }
    } else {
      err = k + ": unknown key of a material (expected color, texture, emissive, unlit, gradient, normalMap, roughnessMap, lightMap, roughness, tile)";
      return false;
    }
  }
  // Ties each key, kept for the messages, to the path read above and the image it fills, so the
  // four maps share one set of checks.
  const std::pair<const char*, std::pair<std::string*, std::shared_ptr<const Image>*>> maps[] = {
      {"texture", {&m.texture, &m.image}},
      {"normalMap", {&m.normalMap, &m.normalImage}},
      {"roughnessMap", {&m.roughnessMap, &m.roughnessImage}},
      {"lightMap", {&m.lightMap, &m.lightImage}}};
  for (const auto& [key, slot] : maps) {
    const std::string& path = *slot.first;
    if (path.empty()) continue;
    // Has to come before either branch below, as both open the path under the asset folder.
    if (!TextureCache::safePath(path)) {
      err = std::string(key) + ": \"" + path + "\" is outside the asset folder";
      return false;
    }
    // The cache's answer is null when the image cannot be had, and `why` then holds the reason.
    if (auto* rs = world.system<RenderSystem>()) {
      std::string why;
      *slot.second = rs->textures().get(path, why);
      if (!*slot.second) {
        err = std::string(key) + ": " + why;
        return false;
      }
    } else if (!std::ifstream(world.assets().root() + "/" + path).good()) {
      err = std::string(key) + ": " + path + ": cannot open file";
      return false;
    }
  }
  out = std::move(m);
  return true;
}

// The colour is written each time, the other keys only where they differ from the defaults that
// fromJson starts from, so leaving them out reads back the same. An image held without a path does
// not appear.
Json Material::toJson() const {
  Json j = Json::object();
  j["color"] = arr(&color.x, 4);
  if (!texture.empty()) j["texture"] = texture;
  if (emissive != Vec3(0.0f)) j["emissive"] = arr(&emissive.x, 3);
  if (unlit) j["unlit"] = true;
  if (!normalMap.empty()) j["normalMap"] = normalMap;
  if (!roughnessMap.empty()) j["roughnessMap"] = roughnessMap;
  if (!lightMap.empty()) j["lightMap"] = lightMap;
  if (roughness < 1.0f) j["roughness"] = roughness;
  if (tile != Vec2(1.0f)) j["tile"] = arr(&tile.x, 2);
  if (gradient) j["gradient"] = Json{{"top", arr(&top.x, 3)}, {"horizon", arr(&horizon.x, 3)}, {"bottom", arr(&bottom.x, 3)}};
  return j;
}

}  // namespace zirna

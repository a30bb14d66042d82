#pragma once
// How a surface looks: a colour (with alpha: below 1 is drawn blended), an
// optional texture from the asset folder, an emissive colour added after
// lighting, and `unlit` for surfaces that ignore the lights. A material can
// also be the sky: a flat colour, a texture wrapped around the view
// (equirectangular), or a vertical gradient.
//
// Detailed surfaces (models, and scene materials that ask for it) also take
// a normal map, a roughness map (green channel, as glTF packs it with the
// metalness), a light map on the second UV set (red channel: baked light
// and occlusion) and a roughness below 1, which adds a highlight.
//
// In scene files:
//   {"color": [r, g, b, a], "texture": "textures/wall.png", "emissive": [r, g, b],
//    "unlit": false, "gradient": {"top": [r, g, b], "horizon": [r, g, b], "bottom": [r, g, b]},
//    "normalMap": "textures/wall_n.png", "roughnessMap": "textures/wall_r.png",
//    "lightMap": "textures/wall_l.png", "roughness": 0.6, "tile": [4, 1.5]}
// every key optional; a bare [r, g, b] or [r, g, b, a] is a flat colour.
#include <memory>
#include <string>

#include "platform/core/MathUtil.h"
#include "platform/reflect/FieldTraits.h"
#include "platform/image/Image.h"

namespace zirna {

class Material {
 public:
  Vec4 color{1.0f};
  std::string texture;  // path under the asset folder; empty for none
  Vec3 emissive{0.0f};
  bool unlit = false;
  // Sky only: a vertical gradient (the colour is then not used).
  bool gradient = false;
  Vec3 top{0.0f}, horizon{0.0f}, bottom{0.0f};
  // The decoded texture, shared with every material that names the same file.
  std::shared_ptr<const Image> image;
  // Detail maps (paths as `texture`; a model's own maps have no path).
  std::string normalMap, roughnessMap, lightMap;
  std::shared_ptr<const Image> normalImage, roughnessImage, lightImage;
  float roughness = 1.0f;  // 1: matt, no highlight
  Vec2 tile{1.0f};         // the first UV set is multiplied by this (a texture repeated along a wall)

  // Drawn with the detailed surface program (maps, highlight).
  bool detailed() const { return normalImage || roughnessImage || lightImage || roughness < 0.999f; }

  // Drawn with blending, after the opaque surfaces.
  bool translucent() const { return color.w < 0.999f || (image && image->translucent); }

  static Material flat(const Vec4& c) {
    Material m;
    m.color = c;
    return m;
  }
  static Material skyGradient(const Vec3& top, const Vec3& horizon, const Vec3& bottom) {
    Material m;
    m.gradient = true;
    m.top = top;
    m.horizon = horizon;
    m.bottom = bottom;
    return m;
  }

  // Reads the JSON form; textures are read through the world's render
  // system when there is one. false with `err` (the key and what was expected).
  static bool fromJson(const Json& j, Material& out, World& world, std::string& err);
  Json toJson() const;
};

template <>
struct FieldTraits<Material> {
  static std::string typeName() { return "material"; }
  static bool load(const Json& j, Material& v, LoadContext& ctx, std::string& err) {
    return Material::fromJson(j, v, ctx.world(), err);
  }
  static Json dump(const Material& v, DumpContext&) { return v.toJson(); }
  static void remap(Material&, const RemapTable&) {}
};

}  // namespace zirna

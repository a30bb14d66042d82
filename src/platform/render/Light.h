#pragma once
// A light: a point light (all around, fading out at `range`), a spot light
// (a cone of `spotAngle` degrees along its forward axis) or a directional
// light (moonlight along its forward axis, everywhere). Each surface takes
// up to eight of the lights that reach it. With `shadows`, a spot or
// directional light casts shadows (up to two such lights a frame, nearest
// first; a directional light's shadows cover `range` units round the
// camera), and so does a point light, all round it out to `range` (up to two
// point lights a frame, nearest first, while the look's `pointShadows` is
// on; what lies within 5 cm of the light casts none). A LightFlicker on the
// same object makes it flicker.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/reflect/FieldTraits.h"

namespace zirna {

class ClassRegistry;
class LightFlicker;

enum class LightType { Point, Spot, Directional };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Vec3 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;  // full cone, degrees
  bool shadows = false;

  // The intensity it shines with at game time `t` (its flicker, if any, applied).
  float intensityAt(double t) const;
  void setFlicker(const LightFlicker* f) { flicker_ = f; }

  void onEnable() override;
  void onDisable() override;

  static void registerClass(ClassRegistry& r);

 private:
  const LightFlicker* flicker_ = nullptr;
};

template <>
struct FieldTraits<LightType> {
  static std::string typeName() { return "\"point\", \"spot\" or \"directional\""; }
  static bool load(const Json& j, LightType& v, LoadContext&, std::string& err) {
    std::string s = j.is_string() ? j.get<std::string>() : "";
    if (s == "point") v = LightType::Point;
    else if (s == "spot") v = LightType::Spot;
    else if (s == "directional") v = LightType::Directional;
    else {
      err = "expected " + typeName();
      return false;
    }
    return true;
  }
  static Json dump(const LightType& v, DumpContext&) {
    return v == LightType::Point ? "point" : v == LightType::Spot ? "spot" : "directional";
  }
  static void remap(LightType&, const RemapTable&) {}
};

}  // namespace zirna

#pragma once
// A view into the scene. Of the enabled cameras on active objects, the one
// with the highest `depth` draws (the earlier enabled one on a tie). It
// looks along its object's forward axis (+Z) with a vertical field of view
// in degrees, and clears to the scene's sky or to its own colour.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/reflect/FieldTraits.h"

namespace zirna {

class ClassRegistry;

enum class CameraClear { Sky, Color };

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 1000.0f;
  float depth = 0.0f;
  CameraClear clearFlags = CameraClear::Sky;
  Vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};

  void onEnable() override;
  void onDisable() override;

  // World to camera space: +X right, +Y up, +Z ahead.
  Mat4 viewMatrix() const;
  // Camera space to clip space for a width / height ratio.
  Mat4 projectionMatrix(float aspect) const;
  // Sandbox and script use: the field of view kept within (0, 180).
  void setFieldOfView(float degrees);

  static void registerClass(ClassRegistry& r);
};

template <>
struct FieldTraits<CameraClear> {
  static std::string typeName() { return "\"sky\" or \"color\""; }
  static bool load(const Json& j, CameraClear& v, LoadContext&, std::string& err) {
    std::string s = j.is_string() ? j.get<std::string>() : "";
    if (s == "sky") v = CameraClear::Sky;
    else if (s == "color") v = CameraClear::Color;
    else {
      err = "expected " + typeName();
      return false;
    }
    return true;
  }
  static Json dump(const CameraClear& v, DumpContext&) {
    return v == CameraClear::Sky ? "sky" : "color";
  }
  static void remap(CameraClear&, const RemapTable&) {}
};

}  // namespace zirna

#pragma once
// A scene's look, from the "render" block of its settings:
//   "render": {"ambient": [r, g, b],
//              "fog": {"enabled": true, "color": [r, g, b], "density": 0.05,
//                      "mode": "exp2" | "exp" | "linear", "start": 0, "end": 50},
//              "sky": MATERIAL, "gamma": true, "vignette": 0.3, "grain": 0.05,
//              "pointShadows": true, "batchCell": [4, 4, 4],
//              "rooms": [{"name": "Hall", "min": [x, y, z], "max": [x, y, z]}, ...],
//              "openings": [{"between": ["Hall", "outside"], "min": [...], "max": [...]}, ...]}
// The sky is a material (a flat colour, a gradient or a wrapped texture); a
// bare [r, g, b] is a flat sky. Keys left out keep the defaults below.
#include <string>

#include "platform/core/MathUtil.h"
#include "platform/reflect/FieldTraits.h"
#include "platform/render/Material.h"
#include "platform/render/RoomGraph.h"

namespace zirna {

enum class FogMode { Linear, Exp, Exp2 };

struct RenderSettings {
  struct Fog {
    bool enabled = false;
    Vec3 color{0.5f, 0.5f, 0.5f};
    float density = 0.01f;
    FogMode mode = FogMode::Exp2;
    float start = 0.0f;   // linear fog: where it begins
    float end = 300.0f;   // linear fog: where it hides everything
  };

  Vec3 ambient{0.2f, 0.2f, 0.2f};
  Fog fog;
  Material sky = Material::skyGradient(Vec3(0.32f, 0.42f, 0.58f), Vec3(0.62f, 0.64f, 0.68f), Vec3(0.22f, 0.21f, 0.2f));
  // Light added up in linear light: colours and pictures are read as sRGB
  // and the sum is written back as sRGB. Off: colours are multiplied as they
  // are written (the plain look the engine's own tests measure).
  bool gamma = false;
  // Darkening towards the picture's corners, and a flicker of film grain
  // over the 3D view (not the interface); 0 is none, 1 the most.
  float vignette = 0.0f;
  float grain = 0.0f;
  // Point lights with `shadows` cast them (the two nearest the camera, a
  // cube map of six views each). Off: they light through everything, and
  // spot and directional lights keep their shadows.
  bool pointShadows = true;
  // The grid static surfaces are merged by (see StaticBatcher): a level
  // sets it to its rooms and storeys, so a room's walls, floor and ceiling
  // fall in one cell.
  Vec3 batchCell{4.0f};
  // The level's rooms and the openings between them (see RoomGraph): what
  // lies in rooms the camera cannot see into is not drawn. None: all is.
  std::vector<RoomVolume> rooms;
  std::vector<RoomOpening> openings;

  // Reads the "render" block over the defaults. On a bad value, false with
  // `err` naming the key ("fog/density: expected a number >= 0"); the keys
  // read before it keep their new values.
  static bool parse(const Json& block, RenderSettings& out, World& world, std::string& err);
  static const char* modeName(FogMode m);
};

}  // namespace zirna

#pragma once
// Reads glTF 2.0 files (.glb, or .gltf with its buffers) through assimp into
// a Model, converting once from glTF's right-handed space to the engine's
// left-handed one by mirroring X: a model that faces +Z in the file faces
// the engine's forward, +Z, and keeps its own right hand on its right (the
// file's -X becomes the engine's +X). Triangles are turned round to stay
// counter-clockwise seen from outside; nodes, joints and clips are mirrored
// the same way. Embedded or neighbouring PNG/JPEG textures become the parts'
// base colour, normal, roughness and light maps.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/model/Model.h"

namespace zirna {

// Pictures already decoded, by their encoded bytes: models that embed the
// same picture share one image (decoded once, uploaded once, and their
// parts drawn merged where they are static).
using ModelImages = std::unordered_map<std::string, std::weak_ptr<const Image>>;

class ModelLoader {
 public:
  // `file` is read from disk; `name` is how errors and the model call it.
  // nullptr and `err` ("models/x.glb: cannot open file", "models/x.glb: not
  // a glTF model (...)") on failure. With `shared`, embedded pictures met
  // before are taken from it, and new ones put in it.
  static std::shared_ptr<const Model> load(const std::string& file, const std::string& name, std::string& err,
                                           ModelImages* shared = nullptr);
};

}  // namespace zirna

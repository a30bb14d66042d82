#pragma once
// Reads animation controllers and clips from their JSON documents
// (docs/anim-format.md). The first problem found is reported as
// "JSON pointer: what was expected"; the caller adds the file name.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/anim/AnimClip.h"
#include "platform/anim/AnimController.h"

namespace zirna {

class AnimLoader {
 public:
  using Json = nlohmann::ordered_json;
  // Finds a clip file by name; nullptr when it cannot be read (it has then
  // reported its own problem).
  using ClipSource = std::function<const AnimClip*(const std::string& name)>;

  // nullptr on failure, with `err` set (empty when a named clip failed and
  // has already been reported).
  static std::unique_ptr<AnimController> controller(const Json& doc, const std::string& name, const ClipSource& clips,
                                                    std::string& err);
  static std::unique_ptr<AnimClip> clip(const Json& doc, const std::string& name, std::string& err);

  static constexpr const char* kControllerFormat = "zirna-controller/1";
  static constexpr const char* kClipFormat = "zirna-clip/1";
};

}  // namespace zirna

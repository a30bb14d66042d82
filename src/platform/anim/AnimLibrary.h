#pragma once
// The animation controllers and clips of one world, read from
// <asset folder>/anim/<name>.json on first use and kept: every object that
// names the same controller shares one parsed copy. A file that cannot be
// read is reported once (one error line naming the file, the JSON pointer
// and what was expected) and remembered as missing.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/anim/AnimClip.h"
#include "platform/anim/AnimController.h"

namespace zirna {

class World;

class AnimLibrary {
 public:
  explicit AnimLibrary(World& world) : world_(world) {}

  // nullptr when the file is missing or bad (reported on the first ask only).
  const AnimController* controller(const std::string& name);
  const AnimClip* clip(const std::string& name);

  std::string pathOf(const std::string& name) const;

 private:
  World& world_;
  std::unordered_map<std::string, std::unique_ptr<AnimController>> controllers_;
  std::unordered_map<std::string, std::unique_ptr<AnimClip>> clips_;
};

}  // namespace zirna

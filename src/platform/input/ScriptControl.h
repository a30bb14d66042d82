#pragma once
// Implemented by on-screen controls so the script can use them the way a
// finger would: `click`, `pointer_down`, `pointer_up`, and the value verbs
// `slider`, `toggle`, `type`, `dropdown`.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/MathUtil.h"

namespace zirna {

class ScriptControl {
 public:
  virtual ~ScriptControl() = default;
  // Returns false when this control does not take that verb.
  virtual bool scriptPointer(std::string_view /*verb*/) { return false; }
  virtual bool scriptValue(std::string_view /*verb*/, const nlohmann::ordered_json& /*value*/, std::string& /*err*/) {
    return false;
  }
};

// Implemented by the player's look control so `look_at` turns body and camera together.
class ScriptLook {
 public:
  virtual ~ScriptLook() = default;
  virtual void scriptLookAt(const Vec3& point) = 0;
};

}  // namespace zirna

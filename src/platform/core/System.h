#pragma once
// An engine facility that takes part in the frame (physics, navigation,
// animation, audio, rendering...). The world calls it at fixed points.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/MathUtil.h"

namespace zirna {

class GameObject;

class System {
 public:
  virtual ~System() = default;
  // At the start of the frame, before any fixed step or game call: systems
  // that turn this frame's input into controls (the on-screen buttons and
  // pads) act here, so the game sees a touch in the frame it lands.
  virtual void frameStart() {}
  // After the fixed-step calls of components: the physics step and its calls.
  virtual void fixedStep(float /*dt*/) {}
  // After per-frame calls and the resumption of sequences, before late calls.
  virtual void update(float /*dt*/) {}
  // After late calls.
  virtual void render() {}
  // Whether a scene's "settings" block suits this system, asked before the
  // scene replaces the current one: false with `err` naming the place
  // ("/settings/physics/gravity: expected ...") refuses the scene.
  virtual bool checkSettings(const nlohmann::ordered_json& /*settings*/, std::string& /*err*/) const { return true; }
  // The scene's "settings" block, when a scene has finished loading.
  virtual void sceneLoaded(const nlohmann::ordered_json& /*settings*/) {}
  // Where a script's look_at aims for this object (a collider's centre).
  virtual bool aimPoint(const GameObject& /*obj*/, Vec3& /*out*/) const { return false; }
};

}  // namespace zirna

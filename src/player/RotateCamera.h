#pragma once
// The look control: turns the player's body left and right and tilts the
// camera up and down from the look axes "Mouse X" and "Mouse Y" (the drag
// area of the screen, the mouse or the right stick). The pitch is not
// limited, and the camera's yaw is always rebuilt from the body's, so a
// rotation forced on the camera by other code (a bear trap pulling the view
// down) keeps its pitch and loses its yaw on the next frame. The player's
// options turn the vertical look upside down and scale the look from every
// source: the touch screen's look pad, the mouse, the sticks and the script.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/input/ScriptControl.h"

namespace zirna {

class ClassRegistry;

class RotateCamera : public Component, public ScriptLook {
 public:
  // Degrees per second per unit of look axis; the movement component puts
  // the stored look speed ("rSpeed") here when it first runs.
  float RotationSpeed = 15.0f;
  // The camera. Code never moves it; it follows the body as its child.
  Ref<GameObject> OriginTransform;
  // The pitch step of the current frame, in degrees.
  float rotationY = 0.0f;
  bool canLook = true;
  Ref<GameObject> t_;              // the body, turned for yaw
  Ref<GameObject> _transformCache;  // the camera, turned for pitch

  void onCreate() override;
  void onUpdate() override;

  // The script's `look_at`: the body takes the yaw and the camera the pitch
  // that make the camera look straight at `point`.
  void scriptLookAt(const Vec3& point) override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

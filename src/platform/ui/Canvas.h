#pragma once
// The root of a user-interface tree, drawn over the 3D view. Its rectangle
// is the whole screen; lengths inside are canvas units, scaled to the
// screen from a reference resolution: between the width ratio (match 0)
// and the height ratio (match 1), on a logarithmic scale. Canvases draw in
// sort order (higher on top; equal orders in the order they were shown).
// A canvas inside another canvas is laid out as a plain part of it.
// The canvas's object should be at the top level: the layout places it at
// the middle of the screen with its scale.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace zirna {

class ClassRegistry;
class UiSystem;

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1920.0f, 1080.0f};
  float matchWidthOrHeight = 0.5f;
  bool scaleWithScreen = true;  // false: a constant scaleFactor
  float scaleFactor = 1.0f;
  int sortOrder = 0;

  // Screen pixels per canvas unit for a screen of `screen` pixels.
  float scaleFor(Vec2 screen) const;
  // As last laid out.
  float scale() const { return scale_; }

  void onEnable() override;
  void onDisable() override;

  static void registerClass(ClassRegistry& r);

 private:
  friend class UiSystem;
  float scale_ = 1.0f;
  UiSystem* system_ = nullptr;
};

}  // namespace zirna

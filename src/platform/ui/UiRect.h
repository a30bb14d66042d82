#pragma once
// The rectangle of a user-interface object, laid out in its parent's
// rectangle: anchors (fractions of the parent's rectangle) that its edges
// hold to, a pivot (fraction of its own rectangle) that its anchored
// position places and that it scales around, and a size delta added to the
// anchors' span. Lengths are canvas units, which the canvas scales to the
// screen. The UI lays every rectangle out each frame and writes the
// object's transform so that its position is the pivot in screen pixels
// (origin bottom-left) and its children's local positions are canvas units;
// moving the transform from code moves the anchored position with it.
#include "platform/core/Component.h"
#include "platform/ui/ScreenRect.h"

namespace zirna {

class ClassRegistry;
class Canvas;
class UiGraphic;
class PointerReceiver;
class UiSystem;

class UiRect : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f};

  // As last laid out (on enabling, each frame, or UiSystem::layout()).
  const ScreenRect& screenRect() const;
  // Point-in-rectangle test in screen pixels (no camera: a screen overlay).
  bool containsScreenPoint(Vec2 p) const { return screenRect().contains(p); }
  // The rectangle's size in canvas units.
  Vec2 size() const;
  // Screen pixels per canvas unit of this object's own space.
  Vec2 pixelScale() const { return unit_; }
  // Screen pixels per unit of its canvas (the canvas's scale).
  float canvasScale() const { return canvasScale_; }
  bool laidOut() const { return laidOut_; }

  void onEnable() override;
  void onDisable() override;

  // UI components call this when they appear on or leave an object, so the
  // layout looks at the object's parts again.
  static void partsChangedOn(GameObject& obj);

  static void registerClass(ClassRegistry& r);

 private:
  friend class UiSystem;
  struct Parts {
    UiGraphic* graphic = nullptr;
    bool receiver = false;
  };
  // Places this rectangle in `parent`, whose space has `parentUnit` pixels
  // per unit and whose pivot sits at `parentPivot`; writes the transform.
  void place(const ScreenRect& parent, Vec2 parentUnit, Vec2 parentPivot, float canvasScale);
  const Parts& parts();
  UiSystem* system() const;

  mutable UiSystem* system_ = nullptr;
  ScreenRect rect_;
  Vec2 unit_{1.0f};
  Vec2 pivotPx_{0.0f};
  Vec2 written_{0.0f};  // the local position the layout last wrote
  float canvasScale_ = 1.0f;
  Parts parts_;
  bool partsDirty_ = true;
  bool laidOut_ = false;
};

}  // namespace zirna

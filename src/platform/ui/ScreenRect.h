#pragma once
// A rectangle in screen pixels, origin bottom-left, as the layout computes it.
#include "platform/core/MathUtil.h"

namespace zirna {

struct ScreenRect {
  Vec2 min{0.0f}, max{0.0f};

  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  // Edges included, so touches on the border of two buttons land in one of them.
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  friend bool operator==(const ScreenRect& a, const ScreenRect& b) { return a.min == b.min && a.max == b.max; }
};

}  // namespace zirna

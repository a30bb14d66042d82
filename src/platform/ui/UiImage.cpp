/*
 * Turns an image into quads on the UI draw list. emit settles the rectangle, shrunk to the
 * sprite's proportions when asked, then adds one quad for a whole image or a straight cut and
 * hands a dial fill to emitRadial. That method slices the rectangle into horizontal bands and adds
 * quads for the stretches inside the wedge. Both go through quadFor, which takes texture
 * coordinates from the uncut rectangle, so a partial fill reveals the picture instead of squeezing
 * it.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/UiDrawList.h"

namespace zirna {

namespace {
// Texture coordinates are the cut's position within `full`: with `full` 200 wide, a cut from 50 to
// 100 gets u from 0.25 to 0.5. An axis without size gets 0 to 1 instead of a division by zero.
UiQuad quadFor(const ScreenRect& full, Vec2 min, Vec2 max, const Vec4& color, const UiBitmap* bmp) {
  UiQuad q;
  q.min = min;
  q.max = max;
  const Vec2 size = full.size();
  q.uvMin = Vec2(size.x > 0 ? (min.x - full.min.x) / size.x : 0.0f, size.y > 0 ? (min.y - full.min.y) / size.y : 0.0f);
  q.uvMax = Vec2(size.x > 0 ? (max.x - full.min.x) / size.x : 1.0f, size.y > 0 ? (max.y - full.min.y) / size.y : 1.0f);
  q.color = color;
  q.bitmap = bmp;
  return q;
}

// fmod keeps the sign of its argument, so a negative remainder is lifted by a turn: -90 becomes
// 270.
float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0.0f ? a + 360.0f : a;
}
}  // namespace

void UiImage::emit(UiDrawList& out, UiSystem&, const ScreenRect& rect, Vec2) {
  const Vec4 c = drawColor();
  if (c.w <= 0.0f) return;
  const UiBitmap* bmp = sprite.bitmap();
  ScreenRect r = rect;
  if (preserveAspect && bmp && bmp->width > 0 && bmp->height > 0) {
    const Vec2 size = r.size();
    const float aspect = static_cast<float>(bmp->width) / static_cast<float>(bmp->height);
    Vec2 fit = size;
    // The side that is too long shrinks: a square sprite in a 200 by 100 rectangle becomes 100 by
    // 100, centred.
    if (size.x > size.y * aspect) fit.x = size.y * aspect;
    else fit.y = size.x / aspect;
    const Vec2 centre = r.center();
    r.min = centre - fit * 0.5f;
    r.max = centre + fit * 0.5f;
  }
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  // A simple image ignores fillAmount, and a full one needs no cutting whatever its method.
  if (type == ImageType::Simple || amount >= 1.0f) {
    out.quads.push_back(quadFor(r, r.min, r.max, c, bmp));
    return;
  }
  if (amount <= 0.0f) return;
  Vec2 min = r.min, max = r.max;
  const Vec2 size = r.size();
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // Origin 1 holds the right edge and other values hold the left: 200 wide at 0.25 keeps the
      // last 50 pixels.
      if (fillOrigin == 1) min.x = max.x - size.x * amount;
      else max.x = min.x + size.x * amount;
      out.quads.push_back(quadFor(r, min, max, c, bmp));
      break;
    case FillMethod::Vertical:
      if (fillOrigin == 1) min.y = max.y - size.y * amount;
      else max.y = min.y + size.y * amount;
      out.quads.push_back(quadFor(r, min, max, c, bmp));
      break;
    case FillMethod::Radial360:
      emitRadial(out, r, c, amount);
      break;
  }
}

// The wedge is drawn as horizontal bands, each split where the wedge's two
// edges cross it: a few dozen quads, exact up to the band height.
void UiImage::emitRadial(UiDrawList& out, const ScreenRect& r, const Vec4& c, float amount) const {
  const Vec2 size = r.size();
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  const UiBitmap* bmp = sprite.bitmap();
  static constexpr float kOrigins[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  const float a0 = kOrigins[std::clamp(fillOrigin, 0, 3)];
  const float sweep = amount * 360.0f;
  // Angles grow counter-clockwise from the right, with y up, so a clockwise sweep subtracts.
  const float a1 = fillClockwise ? a0 - sweep : a0 + sweep;
  const Vec2 centre = r.center();
  auto inside = [&](float x, float y) {
    const float ang = wrap360(glm::degrees(std::atan2(y - centre.y, x - centre.x)));
    // Measures how far past the start the point lies in the fill's direction. Clockwise from the
    // bottom (270) with a sweep of 90, a point straight left (180) gives 90 and is in; one
    // straight right (0) gives 270 and is out.
    const float rel = fillClockwise ? wrap360(a0 - ang) : wrap360(ang - a0);
    return rel <= sweep;
  };
  // Bands are about two pixels high, up to 64 of them: a height of 100 gives 50 bands, a height of
  // 300 gives 64 of about 4.7 pixels.
  const int bands = std::clamp(static_cast<int>(std::lround(size.y / 2.0f)), 1, 64);
  const float bandH = size.y / static_cast<float>(bands);
  for (int b = 0; b < bands; ++b) {
    const float y0 = r.min.y + bandH * static_cast<float>(b);
    const float y1 = y0 + bandH;
    const float dy = (y0 + y1) * 0.5f - centre.y;
    float cuts[4] = {r.min.x, r.max.x, r.max.x, r.max.x};
    int n = 1;
    for (float edge : {a0, a1}) {
      const float s = std::sin(glm::radians(edge));
      // An edge is a ray from the centre, so it can cross only bands on its own side; a nearly
      // level one is skipped because the next step divides by its sine.
      if (std::fabs(s) < 1e-6f || (s > 0.0f) != (dy > 0.0f)) continue;
      const float x = centre.x + dy * std::cos(glm::radians(edge)) / s;
      if (x > r.min.x && x < r.max.x) cuts[n++] = x;
    }
    cuts[n++] = r.max.x;
    for (int i = 1; i < n; ++i)  // at most four cuts
      for (int k = i; k > 0 && cuts[k - 1] > cuts[k]; --k) std::swap(cuts[k - 1], cuts[k]);
    // Neighbouring pieces inside the wedge join into one quad. Each piece is judged at its middle,
    // away from the cuts where rounding could tip the answer.
    float runStart = 0.0f;
    bool inRun = false;
    for (int k = 0; k + 1 < n; ++k) {
      if (cuts[k + 1] - cuts[k] <= 0.0f) continue;
      const bool in = inside((cuts[k] + cuts[k + 1]) * 0.5f, (y0 + y1) * 0.5f);
      if (in && !inRun) {
        runStart = cuts[k];
        inRun = true;
      } else if (!in && inRun) {
        out.quads.push_back(quadFor(r, Vec2(runStart, y0), Vec2(cuts[k], y1), c, bmp));
        inRun = false;
      }
    }
    // A run that reaches the right edge meets no outside piece to close it.
    if (inRun) out.quads.push_back(quadFor(r, Vec2(runStart, y0), Vec2(r.max.x, y1), c, bmp));
  }
}

void UiImage::registerClass(ClassRegistry& r) {
  r.add<UiImage, UiGraphic>("Image")
      .field("sprite", &UiImage::sprite)
      .field("type", &UiImage::type)
      .field("fillMethod", &UiImage::fillMethod)
      .field("fillOrigin", &UiImage::fillOrigin)
      .field("fillAmount", &UiImage::fillAmount)
      .field("fillClockwise", &UiImage::fillClockwise)
      .field("preserveAspect", &UiImage::preserveAspect);
}

}  // namespace zirna

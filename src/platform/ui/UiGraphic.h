#pragma once
// Something the user interface draws on a rectangle: an image or a text.
// Its colour multiplies a fade colour (what the cross-fades move, white at
// first) and the tint of a control using it (dimmed when not interactable,
// darker while pressed). Cross-fades run on game time, frozen while the
// time scale is 0, unless asked to ignore the time scale; a new fade
// replaces the running one and starts from where it is. A fade asked for
// on a hidden graphic, or over 0 s, lands at once.
#include "platform/core/Component.h"
#include "platform/ui/ScreenRect.h"

namespace zirna {

class ClassRegistry;
class UiSystem;
struct UiDrawList;

class UiGraphic : public Component {
 public:
  Vec4 color{1.0f};
  // Takes pointers (and so shields what is under it); overlays turn it off.
  bool raycastTarget = true;

  // Fades the colour toward `target`; the alpha stays unless `useAlpha`.
  void crossFadeColor(const Vec4& target, float duration, bool ignoreTimeScale = false, bool useAlpha = false);
  void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale = false);
  bool fading() const { return fadeLeft_ > 0.0f; }
  const Vec4& fadeColor() const { return fade_; }
  // colour x fade x tint.
  Vec4 drawColor() const { return color * fade_ * tint_; }
  void setTint(const Vec4& t) { tint_ = t; }
  const Vec4& tint() const { return tint_; }

  void onEnable() override;
  void onDestroy() override;

  static void registerClass(ClassRegistry& r);

 protected:
  friend class UiSystem;
  // Adds this graphic's quads for `rect`, `scale` pixels per canvas unit.
  virtual void emit(UiDrawList& out, UiSystem& ui, const ScreenRect& rect, Vec2 scale) = 0;
  // Moves the fade on by a frame.
  void advance(float dt, float unscaledDt);

 private:
  void startFade(const Vec4& target, float duration, bool ignoreTimeScale, bool rgb, bool alpha);
  Vec4 fade_{1.0f};
  Vec4 tint_{1.0f};
  Vec4 fadeFrom_{1.0f}, fadeTo_{1.0f};
  float fadeTime_ = 0.0f, fadeLeft_ = 0.0f;
  bool fadeUnscaled_ = false;
};

}  // namespace zirna

#pragma once
// An image on a rectangle: a flat colour or a sprite tinted by the colour.
// A filled image shows only part of itself, `fillAmount` from 0 to 1,
// cut horizontally, vertically or as a clock hand sweeping round from
// `fillOrigin` (progress bars and dials). Scene class name "Image".
#include "platform/ui/UiEnums.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiSprite.h"

namespace zirna {

class UiImage : public UiGraphic {
 public:
  UiSprite sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;

  void setSprite(const UiSprite& s) { sprite = s; }

  static void registerClass(ClassRegistry& r);

 protected:
  void emit(UiDrawList& out, UiSystem& ui, const ScreenRect& rect, Vec2 scale) override;

 private:
  void emitRadial(UiDrawList& out, const ScreenRect& r, const Vec4& c, float amount) const;
};

}  // namespace zirna

#pragma once
// The small dot in the middle of the view: where the interact ray points
// (the camera's forward axis meets the screen there). It brightens while
// the sight scan has found something to use, that is while the interact
// button is shown, and dims again when the scan finds nothing. It is the
// player's aim: while his object is hidden (an ending shows its own
// camera) the dot is not drawn.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class Player;
class UI;
class UiImage;

class AimDot : public Component {
 public:
  Ref<UiImage> image;                     // the dot; the image on this object when not set
  Vec4 idleColor{1.0f, 1.0f, 1.0f, 0.45f};
  Vec4 foundColor{1.0f, 0.95f, 0.75f, 1.0f};
  bool found = false;                     // something to use is ahead

  void onStart() override;
  void onLateUpdate() override;

  static void registerClass(ClassRegistry& r);

 private:
  Ref<UI> ui_;
  Ref<Player> player_;
};

}  // namespace zirna

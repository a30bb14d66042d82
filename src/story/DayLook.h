#pragma once
// The story level by day. When the level starts with the night look off
// (`One.nightTime` false), `day` is switched on (the sun through the
// windows and the sky's light), `night` is switched off (the moon) and the
// scene's ambient light is raised to `ambient`; the level script itself
// clears the fog and hangs the day sky. At night it changes nothing.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace zirna {

class ClassRegistry;

class DayLook : public Component {
 public:
  Ref<GameObject> day;
  Ref<GameObject> night;
  Vec3 ambient{0.5f};

  void onStart() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

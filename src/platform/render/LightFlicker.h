#pragma once
// Makes the Light on its object flicker like a failing bulb: its brightness
// wanders down by up to `amount` (0 to 1) at about `speed` changes a second,
// with now and then a short drop to near dark (`dropouts` a second on
// average). The flicker follows game time, so a paused game holds it, and
// it is only the picture's: the light's fields, the game's random numbers
// and the trace are left alone. `seed` keeps two lamps out of step.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class LightFlicker : public Component {
 public:
  float amount = 0.35f;
  float speed = 9.0f;
  float dropouts = 0.15f;
  int seed = 1;

  void onEnable() override;
  void onDisable() override;

  // What the light's intensity is multiplied by at game time `t` (0 to 1).
  float factor(double t) const;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

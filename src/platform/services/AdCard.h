#pragma once
// The full-screen card an ad is shown on (the template "AdCard"): its
// button tells the presenter the player is done with the card or pop-up.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class AdCard : public Component {
 public:
  // Bound to the card's button.
  void Close();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

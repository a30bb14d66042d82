#pragma once
// Shows one of the game's shared bool flags on the toggle of its object:
// each time it is shown, the toggle is set to the flag (or its opposite
// with `invert`) without calling its handlers, so a menu that is loaded
// again shows the choice still in force. `staticName` is the flag as the
// dump names it ("Class.field"); a name that is not a bool flag costs one
// error line and leaves the toggle as it was.
#include <string>

#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class ToggleShowsStatic : public Component {
 public:
  std::string staticName;
  bool invert = false;

  void onEnable() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

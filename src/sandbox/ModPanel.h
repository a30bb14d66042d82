#pragma once
// The sandbox panel: the board of buttons and value labels that drives the
// sandbox commands. For now it holds the throw button, which the in-game
// screen hides after a throw; the labels and the button states join it with
// the sandbox work.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class Button;
class ClassRegistry;

class ModPanel : public Component {
 public:
  Ref<Button> throwButtn;  // throws the carried item

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

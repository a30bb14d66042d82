#pragma once
// On a toggle among sibling toggles: 0.07 s after each showing, the toggle
// stays usable only if it is one of the first two of its group and was
// usable; every later one is made unusable. Nothing here makes a toggle
// usable again.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class Toggle;

class ToggleOff : public Component {
 public:
  Ref<Toggle> tog;  // the toggle on this object

  void onEnable() override;
  void SetIt();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

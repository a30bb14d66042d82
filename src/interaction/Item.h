#pragma once
// A carried object: anything tagged "Item" that the player can take into the
// hand. The sight scan remembers the item being looked at through this
// component; picking up, dropping and throwing live with the carried-item
// work and are added here as it lands.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class Item : public Component {
 public:
  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

#pragma once
// The sandbox's command centre. For now it only keeps the list of enemies
// spawned through the menu (and not yet removed through it); the allies
// read its count to know whether there is anyone to fight. The commands
// themselves join this class as the sandbox is put together.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;

class ModMenu : public Component {
 public:
  std::vector<Ref<GameObject>> zirnas;  // spawned enemies, oldest first

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

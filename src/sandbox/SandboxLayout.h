#pragma once
// Named layouts of the sandbox: what the player has placed from the
// catalogue (under "CREATEDITEMS") written to a file of its own,
// <data>/layouts/<name>.json, and put back later, in this scene or another
// installation's (the file can be shared). A layout names each object's
// template, its pose and size, and whether it was frozen in the air.
// Loading adds the layout's objects to what is there. A file that is not
// a good layout is refused whole with one line naming the file and the
// place, and nothing in the scene changes.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class ItemSpawner;

class SandboxLayout : public Component {
 public:
  std::string layoutName = "layout";  // letters, digits, spaces, '-' and '_', at most 40
  Ref<ItemSpawner> spawner;

  void onStart() override;

  // Bound to the name field.
  void SetName(std::string name);
  void Save();
  void Load();

  // The file of layout `name`, or empty (and `why`) when the name is not a plain one.
  std::string fileFor(const std::string& name, std::string& why) const;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

#pragma once
// A button's way to another scene: `Load` switches to the scene named by
// `scene` at the end of the frame. A name that is not a scene of the game
// logs one line and the current scene stays.
#include <string>

#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class SceneSwitch : public Component {
 public:
  std::string scene;

  void Load();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

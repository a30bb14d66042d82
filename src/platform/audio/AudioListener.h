#pragma once
// Where the sound is heard from: put one on the active camera. When several
// are enabled, the one enabled last hears.
#include "platform/core/Component.h"

namespace zirna {

class AudioSystem;
class ClassRegistry;

class AudioListener : public Component {
 public:
  void onEnable() override;
  void onDisable() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

#pragma once
// Walks a character over the navigation mesh toward its target (the player
// unless the scene names another) while `follow` is set. The night-event
// character "brom" also rises from below the floor each time it is enabled,
// and gets its body collider only once it is up.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class NavAgent;

class Folloe : public Component {
 public:
  Ref<GameObject> target;
  Ref<NavAgent> agent;
  bool follow = false;  // while set, the destination is renewed every frame

  void onStart() override;
  void onEnable() override;
  void onUpdate() override;

  // Waits for the rising character to reach the floor, then turns its collider on.
  Seq Brom();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

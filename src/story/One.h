#pragma once
// The story level's script, on the object "Manager". So far it carries what
// the player reads (the plank preview at the broken step, the wearable suit
// lying in the level) and the night-event button. The level's events, the
// night and the endings are added to this class as the story work lands.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class MeshRenderer;

class One : public Component {
 public:
  // Day or night for the next level start; chosen in the menu, kept for the
  // whole run of the game.
  static inline bool nightTime = true;

  Ref<MeshRenderer> woodRender;  // the plank preview at the broken step
  Ref<GameObject> gBrom;         // the wearable suit
  bool openedKrothDoor = false;  // the night-event room's door was opened

  // The night-event button: its door swings open and the button can no
  // longer be looked at.
  void FDoor();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

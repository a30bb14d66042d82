#pragma once
// Places the bear traps of one layout chosen at random when the level
// starts. Each child of `Preset` is a layout, each child of a layout a trap
// point; every point gets a copy of `trap` at its world position and
// rotation, under the scene object "BearTraps".
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;

class BearTrapSpawner : public Component {
 public:
  Ref<GameObject> Preset;             // parent of the layouts
  Ref<GameObject> thePresetToBeUsed;  // the layout chosen
  Ref<GameObject> trap;               // the trap to copy (kept inactive in the scene)

  void onStart() override;  // Config

  // Chooses a layout uniformly with the world's random numbers and places its traps.
  void Config();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

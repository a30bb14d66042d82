#pragma once
// Touch zones: areas of the screen that report a finger held down in them.
// For now only the two shared flags live here, because the movement
// component writes `hold` on every physics step; the zone's own behaviour
// (long-press reporting, the finger-following image) joins the roster with
// the touch widgets.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class TouchZone : public Component {
 public:
  // One copy for the whole process; never reset by a scene load.
  static inline bool inZone = false;  // the tracked finger or mouse is inside a zone
  // A hold is in progress; the movement component also sets it every
  // physics step, true while the player's movement input is non-zero.
  static inline bool hold = false;

  // The shared flags, shown in the dump as "TouchZone.inZone" and "TouchZone.hold".
  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

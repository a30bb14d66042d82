#pragma once
// A touch zone: an on-screen rectangle that tracks whether the finger (the
// mouse off a touch screen) is inside it and whether a hold is in progress,
// in two flags shared by every zone. Each frame a zone looks at the first
// finger only: lifted or lost, it is out; down, in when its position lies
// inside the rectangle. With the mouse, only while the left button is held.
// The zone updated last in a frame decides `inZone`. The pointer events of
// the zone's object call Holding, NotHolding and OnZoneExit.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class UiRect;

class TouchZone : public Component {
 public:
  Ref<UiRect> rect;      // the zone: the rectangle of its own on-screen element
  bool android = false;  // played with fingers (Android, or the runner's --touch)

  // One copy for the whole process; never reset by a scene load.
  static inline bool inZone = false;  // the tracked finger or mouse is inside a zone
  // A hold is in progress; the movement component also sets it every
  // physics step, true while the player's movement input is non-zero.
  static inline bool hold = false;

  // Bound to the zone's pointer events; the event's data is not looked at.
  void Holding(int data);     // hold = true
  void NotHolding(int data);  // hold = false, inZone = false
  void OnZoneExit(int data);  // inZone = false

  void onStart() override;
  void onUpdate() override;

  // The shared flags, shown in the dump as "TouchZone.inZone" and "TouchZone.hold".
  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

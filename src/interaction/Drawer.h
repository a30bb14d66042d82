#pragma once
// An openable (tag "Openable"): a sliding drawer or a hinged door.
//
// A sliding drawer is an object named exactly "Drawer" whose first child
// slides 0.7 units out along -x and back, at 2 units per second; the
// interaction controller sends it "ToggleDrawer" (to the object of `anim`,
// which for a drawer is its own). Requests while it slides are ignored, and
// a drawer makes no sound.
//
// A hinged door, lid or cupboard door is opened by its animation controller:
// the interaction controller fires "open" or "close" on `anim`, flips
// `index` and calls PlaySound, which plays the sound bank's open or close
// clip on this object's audio source.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace zirna {

class Animator;
class AudClips;
class AudioSource;
class ClassRegistry;

class Drawer : public Component {
 public:
  int index = 0;              // 0 closed, 1 open
  Ref<Animator> anim;         // on this object or the nearest parent
  Ref<AudioSource> audioSource;
  Ref<AudClips> aud;          // the sound bank: `open` and `close`
  Ref<GameObject> drawer;     // sliding drawers: the first child, the part that slides
  Vec3 goalVect{0.0f};        // sliding drawers: open local position
  Vec3 defaultVec{0.0f};      // sliding drawers: closed local position
  bool lerpOut = false;       // opening slide in progress
  bool lerpIn = false;        // closing slide in progress
  bool drawerBool = false;    // the object is named "Drawer": a sliding drawer

  // First run: kind, controller, sliding part, audio source, sound bank.
  void onStart() override;
  // Sliding drawers: one step of the slide in progress.
  void onUpdate() override;

  // Reached by message: starts the opening or closing slide, unless one is
  // under way.
  void ToggleDrawer();
  // Hinged openables: the open clip when `index` is 1, the close clip when 0.
  void PlaySound();

  static void registerClass(ClassRegistry& r);

 private:
  void slideToward(const Vec3& goal, bool& moving);
};

}  // namespace zirna

#pragma once
// A prop that sounds when it hits the floor and goes back to its place: the
// first contact with an object tagged "Floor" plays the landing clip of its
// audio source, and 10 s later the prop stands at its initial local pose
// again (hanging again if it carries a CollisionRigidbody) and is re-armed.
// Floor contacts in between are silent.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace zirna {

class AudioSource;
class ClassRegistry;
class Rigidbody;

class Fallable : public Component {
 public:
  Ref<AudioSource> aud;       // plays the landing clip
  bool canPlay = true;        // the landing sound and the reset are armed
  Vec3 defaultPos{0.0f};      // initial local position
  Quat defaultRot{1, 0, 0, 0};  // initial local rotation
  Ref<Rigidbody> r;           // set in the scene; not used by the prop itself

  // First run: the initial local pose and the audio source.
  void onStart() override;
  void onContactEnter(const Contact& c) override;

  // 10 s after the landing: back to the initial pose, re-armed.
  Seq StartTimerReset();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

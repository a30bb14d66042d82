#pragma once
// Base of every behaviour attached to a scene object. A component overrides
// the hooks it needs; the engine calls only the hooks a class defines (the
// class table records which ones at registration).
#include <string>

#include "platform/core/Name.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/reflect/Arg.h"
#include "platform/sched/Seq.h"

namespace zirna {

class ClassInfo;
class GameObject;
class Transform;
class Collider;
struct Contact;

class Component : public Object {
 public:
  ~Component() override = default;

  // Lifecycle hooks, in the order the engine calls them.
  virtual void onCreate() {}       // object first active (or added while active)
  virtual void onEnable() {}       // after onCreate, and on every enabling
  virtual void onStart() {}        // before the first per-frame call
  virtual void onFixedUpdate() {}  // every fixed step (0.02 s of game time)
  virtual void onUpdate() {}       // every frame
  virtual void onLateUpdate() {}   // every frame, after sequences resumed
  virtual void onDisable() {}      // on disabling or deactivation
  virtual void onDestroy() {}      // when destroyed, if onCreate ran
  // Physics calls; see the physics module for the pairing rules.
  virtual void onContactEnter(const Contact&) {}
  virtual void onContactExit(const Contact&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}

  GameObject& gameObject() const { return *go_; }
  Transform& transform() const;
  const std::string& name() const;
  const ClassInfo& classInfo() const { return *class_; }
  const std::string& className() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* getComponent() const;

  // Delayed sequences owned by this component.
  SeqHandle startSequence(Seq seq, Name name = {});
  // Starts the sequence operation registered under `op` (with an optional argument).
  SeqHandle startSequence(Name op, const Arg& arg = {});
  void stopSequence(Name name);
  void stopSequence(SeqHandle h);
  void stopAllSequences();

  // Calls by name on game time.
  void invoke(Name op, float delay);
  void invokeRepeating(Name op, float delay, float interval);
  void cancelInvoke();
  void cancelInvoke(Name op);
  bool isInvoking(Name op) const;

 private:
  friend class World;
  friend class GameObject;
  friend class ClassRegistry;
  friend class Scheduler;
  uint32_t seqCount_ = 0;
  int32_t classSlot_ = -1;  // where the world's index of its class holds it
  GameObject* go_ = nullptr;
  const ClassInfo* class_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;
  int32_t listIndex_[3] = {-1, -1, -1};
};

}  // namespace zirna

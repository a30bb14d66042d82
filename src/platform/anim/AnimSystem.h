#pragma once
// Runs the world's animation: advances every live Animator and Animation
// once a frame, in game time (a time scale of 0 holds them all), after the
// per-frame calls and sequences. Only components that are enabled on an
// active object are on its lists, so a frame costs in proportion to those.
// It also keeps the world's parsed controllers and clips (AnimLibrary).
#include <cstddef>
#include <vector>

#include "platform/anim/AnimLibrary.h"
#include "platform/core/System.h"

namespace zirna {

class World;
class Animator;
class Animation;

class AnimSystem : public System {
 public:
  explicit AnimSystem(World& world);

  void update(float dt) override;

  AnimLibrary& library() { return library_; }
  size_t liveAnimators() const { return animators_.size(); }
  size_t liveAnimations() const { return animations_.size(); }

  // The world's AnimSystem, added now if it has none. Not for use while the
  // world is running its systems (from a contact or a system's own call).
  static AnimSystem& install(World& world);

 private:
  friend class Animator;
  friend class Animation;
  void add(Animator& a);
  void remove(Animator& a);
  void add(Animation& a);
  void remove(Animation& a);
  template <class T>
  static void addTo(std::vector<T*>& list, T& c);
  template <class T>
  static void removeFrom(std::vector<T*>& list, T& c);

  World& world_;
  AnimLibrary library_;
  std::vector<Animator*> animators_;
  std::vector<Animation*> animations_;
};

}  // namespace zirna

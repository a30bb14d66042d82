/*
 * Keeps two lists of component pointers and advances the animators first, then the animations.
 * Components join a list when enabled and leave it when disabled, and each stores its own position
 * there, so neither step needs a search. The constructor picks up those that were enabled before
 * the system existed.
 */
#include "platform/anim/AnimSystem.h"

#include <memory>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"

namespace zirna {

AnimSystem::AnimSystem(World& world) : world_(world), library_(world) {
  // Components enabled before the system came take their place now.
  world_.forEachObject([this](GameObject& o) {
    for (auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* a = dynamic_cast<Animator*>(c.get())) {
        // Without this pointer the component's onDisable could not take it off the list again.
        a->system_ = this;
        add(*a);
      } else if (auto* m = dynamic_cast<Animation*>(c.get())) {
        m->system_ = this;
        add(*m);
      }
    }
  });
}

AnimSystem& AnimSystem::install(World& world) {
  if (AnimSystem* s = world.system<AnimSystem>()) return *s;
  return static_cast<AnimSystem&>(world.addSystem(std::make_unique<AnimSystem>(world)));
}

void AnimSystem::update(float dt) {
  if (dt <= 0.0f) return;  // paused: everything holds where it is
  // Advancing calls no game code, so the lists do not change meanwhile.
  for (Animator* a : animators_) a->advance(dt);
  for (Animation* a : animations_) a->advance(dt);
}

template <class T>
void AnimSystem::addTo(std::vector<T*>& list, T& c) {
  // An index of 0 or more means already listed, so a repeated add does nothing.
  if (c.systemIndex_ >= 0) return;
  c.systemIndex_ = static_cast<int32_t>(list.size());
  list.push_back(&c);
}

template <class T>
void AnimSystem::removeFrom(std::vector<T*>& list, T& c) {
  if (c.systemIndex_ < 0) return;
  size_t i = static_cast<size_t>(c.systemIndex_);
  // The last entry fills the gap, so order is not kept: removing index 1 of A, B, C leaves A, C
  // with C now at 1. If c is itself last, its own index is written back, which is why the reset to
  // -1 comes at the end.
  list[i] = list.back();
  list[i]->systemIndex_ = static_cast<int32_t>(i);
  list.pop_back();
  c.systemIndex_ = -1;
}

void AnimSystem::add(Animator& a) { addTo(animators_, a); }
void AnimSystem::remove(Animator& a) { removeFrom(animators_, a); }
void AnimSystem::add(Animation& a) { addTo(animations_, a); }
void AnimSystem::remove(Animation& a) { removeFrom(animations_, a); }

}  // namespace zirna

/*
 * Serves two kinds of openable, the object's name deciding at start which one it is. For a sliding
 * drawer, ToggleDrawer raises one of two slide flags, and onUpdate has slideToward move the child
 * a step per frame until it arrives and the flag drops. A hinged one is not moved here; its part
 * is PlaySound, which picks a clip by `index`.
 */
#include "interaction/Drawer.h"

#include "frame/Vocabulary.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "story/AudClips.h"

namespace zirna {

namespace {
constexpr float kSlideOut = 0.7f;   // how far a drawer comes out, along -x
constexpr float kSlideSpeed = 2.0f;  // units per second

// Straight toward `goal` by at most `step`, landing exactly on it when within reach.
Vec3 moveTowards(const Vec3& from, const Vec3& goal, float step) {
  const Vec3 d = goal - from;
  const float len = glm::length(d);
  // Returning the goal itself prevents overshoot, and also a division by zero when both points
  // coincide. At 60 frames per second a step is 2.0 / 60 = 0.033, so the 0.7 slide takes about 21
  // frames.
  if (len <= step) return goal;
  return from + d / len * step;
}
}  // namespace

void Drawer::onStart() {
  GameObject& self = gameObject();
  drawerBool = self.name() == vocab::kObjSlidingDrawer;
  anim = self.getComponentInParent<Animator>();
  if (drawerBool) {
    drawer = self.child(0);
    if (drawer) {
      const Vec3 p = drawer->transform().localPosition();
      // Measured from where the part stands at start, so the drawer must start closed: from x =
      // 0.2 it opens to -0.5.
      goalVect = Vec3(p.x - kSlideOut, p.y, p.z);
      defaultVec = p;
    } else {
      world().logError("Drawer: the sliding drawer \"" + world().pathOf(&self) + "\" has no child to slide");
    }
  }
  if (AudioSource* src = getComponent<AudioSource>())
    audioSource = src;
  else
    world().log("add audiosource to " + self.name());
  aud = world().findFirst<AudClips>();
}

void Drawer::onUpdate() {
  if (!drawerBool || !drawer) return;
  if (lerpOut && !lerpIn) slideToward(goalVect, lerpOut);
  if (lerpIn && !lerpOut) slideToward(defaultVec, lerpIn);
}

// `moving` refers to the caller's slide flag, so clearing it here ends the slide.
void Drawer::slideToward(const Vec3& goal, bool& moving) {
  Transform& t = drawer->transform();
  t.setLocalPosition(moveTowards(t.localPosition(), goal, kSlideSpeed * world().time().deltaTime()));
  if (math::vecEqual(t.localPosition(), goal)) moving = false;
}

void Drawer::ToggleDrawer() {
  // Refusing a toggle during a slide keeps both flags from being up together, a state in which
  // onUpdate would move nothing.
  if (lerpOut || lerpIn) return;
  // `index` changes as the slide begins, so it tells where the drawer is heading, not where it is.
  if (index != 0) {
    lerpIn = true;
    index = 0;
  } else {
    lerpOut = true;
    index = 1;
  }
  PlaySound();
}

void Drawer::PlaySound() {
  if (drawerBool || !audioSource) return;
  if (index == 1) {
    audioSource->playOneShot(aud->open);
  } else if (index == 0) {
    audioSource->playOneShot(aud->close);
    world().log("called");
  }
}

void Drawer::registerClass(ClassRegistry& r) {
  r.add<Drawer>("Drawer")
      .field("index", &Drawer::index)
      .field("anim", &Drawer::anim)
      .field("audioSource", &Drawer::audioSource)
      .field("aud", &Drawer::aud)
      .field("drawer", &Drawer::drawer)
      .field("goalVect", &Drawer::goalVect)
      .field("defaultVec", &Drawer::defaultVec)
      .field("lerpOut", &Drawer::lerpOut)
      .field("lerpIn", &Drawer::lerpIn)
      .field("drawerBool", &Drawer::drawerBool)
      .op<&Drawer::ToggleDrawer>("ToggleDrawer")
      .op<&Drawer::PlaySound>("PlaySound");
}

}  // namespace zirna

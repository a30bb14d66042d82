#pragma once
// A world with navigation for the tests: boxes that are walked on or stood
// around, agents, and a few measures of where they went.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/mesh/MeshFilter.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavClasses.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/PhysicsClasses.h"
#include "support/TestWorld.h"

namespace zirna::test {

inline void registerNavTestClasses(ClassRegistry& r) {
  MeshFilter::registerClass(r);
  registerNavClasses(r);
  registerPhysicsClasses(r);
}

class NavFixture {
 public:
  explicit NavFixture(std::string assetDir = ZIRNA_TEST_DIR "/nav/fixtures") : w(registerNavTestClasses, std::move(assetDir)) {
    nav = static_cast<NavWorld*>(&w->addSystem(std::make_unique<NavWorld>(*w)));
  }

  // A box of `size` centred on `center`, yawed by `yaw` degrees.
  GameObject* box(const std::string& name, const Vec3& center, const Vec3& size, bool walkable = true, float yaw = 0.0f) {
    GameObject* o = w->createObject(name);
    o->transform().setPosition(center);
    o->transform().setEulerAngles(Vec3(0.0f, yaw, 0.0f));
    o->addComponent<MeshFilter>()->size = size;
    o->addComponent<NavSurface>()->walkable = walkable;
    return o;
  }
  // A floor slab whose top is at `top`.
  GameObject* floor(const std::string& name, const Vec3& center, float top, const Vec2& size) {
    return box(name, Vec3(center.x, top - 0.1f, center.z), Vec3(size.x, 0.2f, size.y));
  }

  NavAgent* agent(const std::string& name, const Vec3& at, const std::function<void(NavAgent&)>& setup = {}) {
    GameObject* o = w->createObject(name);
    o->transform().setPosition(at);
    o->setActive(false);
    NavAgent* a = o->addComponent<NavAgent>();
    if (setup) setup(*a);
    o->setActive(true);
    return a;
  }

  static Vec3 pos(const NavAgent* a) { return a->transform().position(); }
  static float flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
  // Heading about the vertical axis, degrees.
  static float yaw(const NavAgent* a) {
    Vec3 f = a->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  // Steps until the agent has stopped within its stopping distance, or `seconds` passed.
  bool walk(NavAgent* a, float seconds, const std::function<void()>& eachFrame = {}) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      w.frames(1);
      if (eachFrame) eachFrame();
      if (a->remainingDistance() <= a->stoppingDistance && glm::length(a->velocity()) < 0.05f) return true;
    }
    return false;
  }

  TestWorld w;
  NavWorld* nav = nullptr;
};

}  // namespace zirna::test

/*
 * Gives each test a fresh TestWorld whose class registry is filled first and whose PhysicsWorld is
 * added next, so both are in place before a builder adds components. The ray helpers question that
 * same PhysicsWorld. Callbacks end up in a Recorder, which turns each one into a line of text, so
 * a test can compare kinds, partners and order at once.
 */
#pragma once
// A world with physics for the physics tests, a component that records the
// contact and trigger calls it gets, and builders for the usual objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mesh/MeshFilter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace zirna::test {

// Records "enter Other", "exit Other", "trigger-enter Other", "trigger-exit Other".
struct Recorder : Component {
  std::vector<std::string> calls;
  std::function<void(const std::string& what, Collider& other)> onCall;
  // Written on enter only, so after an exit it still holds the latest enter.
  Contact last;
  void note(const char* what, Collider& other) {
    calls.push_back(std::string(what) + " " + other.gameObject().name());
    if (onCall) onCall(what, other);
  }
  void onContactEnter(const Contact& c) override {
    // Stored before note runs, so an onCall handler can already read it.
    last = c;
    note("enter", *c.collider);
  }
  void onContactExit(const Contact& c) override { note("exit", *c.collider); }
  void onTriggerEnter(Collider& o) override { note("trigger-enter", o); }
  void onTriggerExit(Collider& o) override { note("trigger-exit", o); }
};

inline void registerForTests(ClassRegistry& r) {
  registerPhysicsClasses(r);
  MeshFilter::registerClass(r);
  r.add<Recorder>("Recorder");
}

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() : w(registerForTests) {
    // The world owns the system; this pointer is borrowed and lasts no longer than w.
    physics = static_cast<PhysicsWorld*>(&w->addSystem(std::make_unique<PhysicsWorld>(*w)));
  }

  GameObject* box(const std::string& name, const Vec3& pos, const Vec3& size, bool body = false) {
    GameObject* o = w->createObject(name);
    o->transform().setPosition(pos);
    o->addComponent<BoxCollider>()->setSize(size);
    if (body) o->addComponent<Rigidbody>();
    return o;
  }
  // Centred half its thickness down, so the top lies at y = 0.
  GameObject* floor(const std::string& name = "Floor") { return box(name, Vec3(0, -0.5f, 0), Vec3(20, 1, 20)); }
  Recorder* record(GameObject* o) { return o->addComponent<Recorder>(); }
  RaycastHit ray(const Vec3& from, const Vec3& dir, float range, bool* hitOut = nullptr) {
    RaycastHit h;
    bool ok = physics->raycast(from, dir, range, h);
    if (hitOut) *hitOut = ok;
    // A miss hands back an empty hit, whatever raycast may have written.
    if (!ok) h = RaycastHit{};
    return h;
  }
  std::string hitName(const Vec3& from, const Vec3& dir, float range) {
    RaycastHit h;
    return physics->raycast(from, dir, range, h) ? h.gameObject->name() : std::string("-");
  }

  TestWorld w;
  PhysicsWorld* physics = nullptr;
};

}  // namespace zirna::test

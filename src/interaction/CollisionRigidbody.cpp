/*
 * Switches a rigid body's gravity on at the first contact with the player and off again on
 * request. The `called` flag joins the two: once raised it makes further contacts do nothing,
 * until DropReset lowers it.
 */
#include "interaction/CollisionRigidbody.h"

#include "frame/Vocabulary.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void CollisionRigidbody::onContactEnter(const Contact& c) {
  // The object is tested first because its tag is read through the pointer.
  if (called || !c.gameObject || !c.gameObject->compareTag(vocab::kTagPlayer)) return;
  Ref<Rigidbody> body = getComponent<Rigidbody>();
  body->setUseGravity(true);
  called = true;
}

void CollisionRigidbody::DropReset() {
  Ref<Rigidbody> body = getComponent<Rigidbody>();
  body->setUseGravity(false);
  called = false;
}

void CollisionRigidbody::registerClass(ClassRegistry& r) {
  r.add<CollisionRigidbody>("CollisionRigidbody")
      .field("called", &CollisionRigidbody::called)
      .op<&CollisionRigidbody::DropReset>("DropReset");
}

}  // namespace zirna

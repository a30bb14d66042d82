/*
 * Lets a falling door come to rest by taking its physics body away after a contact. The plain form
 * does so at once and resets the rotation; the delayed form schedules Execute_, which also
 * switches the collider to its exact shape.
 */
#include "interaction/StraightenUpDoor.h"

#include "frame/Vocabulary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
constexpr float kSettleFor = 2.0f;

// Takes the body out at once (so no later step of this frame moves the
// door) and removes it at the end of the frame.
void removeBody(World& world, Rigidbody& body) {
  body.setEnabled(false);
  world.destroy(&body);
}
}  // namespace

void StraightenUpDoor::onContactEnter(const Contact&) {
  Rigidbody* body = getComponent<Rigidbody>();
  // Once the body is gone, further contacts change nothing.
  if (!body) return;
  if (yield_) {
    invoke(vocab::kExecute, kSettleFor);
    return;
  }
  removeBody(world(), *body);
  // Only the rotation is reset, relative to the parent; the door keeps the position where it
  // touched.
  transform().setLocalRotation(Quat(1, 0, 0, 0));
}

void StraightenUpDoor::Execute_() {
  // The body goes first, as physics engines commonly do not simulate moving bodies with exact
  // triangle meshes. If the collider is not found, the door stays fixed with the shape it had.
  if (Rigidbody* body = getComponent<Rigidbody>()) removeBody(world(), *body);
  GameObject* part = gameObject().child(0);
  GameObject* shape = part ? part->child(1) : nullptr;
  MeshCollider* exact = shape ? shape->getComponent<MeshCollider>() : nullptr;
  if (!exact) {
    world().logError("StraightenUpDoor: \"" + world().pathOf(&gameObject()) +
                     "\" has no mesh collider on the second child of its first child");
    return;
  }
  exact->setConvex(false);
}

void StraightenUpDoor::registerClass(ClassRegistry& r) {
  r.add<StraightenUpDoor>("StraightenUpDoor")
      .field("yield_", &StraightenUpDoor::yield_)
      .op<&StraightenUpDoor::Execute_>("Execute_");
}

}  // namespace zirna

/*
 * Renews the agent's destination from the target's position each frame while following. A separate
 * sequence, started on enabling and only for the object with the night character's name, holds
 * back its collider until it has risen.
 */
#include "enemies/Folloe.h"

#include "frame/Vocabulary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
constexpr float kRisenHeight = -1.1f;
const Name kBrom{"Brom"};
}  // namespace

void Folloe::onStart() {
  agent = getComponent<NavAgent>();
  if (!target) target = world().findWithTag(vocab::kTagPlayer);
}

void Folloe::onEnable() {
  if (gameObject().name() == vocab::kObjBrom) startSequence(Brom(), kBrom);
}

void Folloe::onUpdate() {
  if (follow) agent->setDestination(target->transform().position());
}

// Only waits and does not move the character. Starting at -3, it waits until the height reaches
// -1.1; a character already there gets its collider at once.
Seq Folloe::Brom() {
  while (transform().position().y < kRisenHeight) co_await nextFrame();
  getComponent<CapsuleCollider>()->setEnabled(true);
}

void Folloe::registerClass(ClassRegistry& r) {
  r.add<Folloe>("Folloe")
      .field("target", &Folloe::target)
      .field("agent", &Folloe::agent)
      .field("follow", &Folloe::follow)
      .op<&Folloe::Brom>("Brom");
}

}  // namespace zirna

/*
 * Starts a timed sequence when the component starts; it waits `sec` seconds and then destroys the
 * whole object, not just this component.
 */
#include "interaction/Destroy.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
const Name kDestroyAfter{"DestroyAfter"};
}  // namespace

void Destroy::onStart() { startSequence(DestroyAfter(), kDestroyAfter); }

Seq Destroy::DestroyAfter() {
  co_await waitSeconds(sec);
  world().destroy(&gameObject());
}

void Destroy::registerClass(ClassRegistry& r) {
  r.add<Destroy>("Destroy").field("sec", &Destroy::sec).op<&Destroy::DestroyAfter>("DestroyAfter");
}

}  // namespace zirna

/*
 * Passes the given registry on to Animator and then to Animation for registration.
 */
#include "platform/anim/AnimClasses.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"

namespace zirna {

void registerAnimClasses(ClassRegistry& r) {
  Animator::registerClass(r);
  Animation::registerClass(r);
}

}  // namespace zirna

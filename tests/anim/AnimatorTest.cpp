#include <gtest/gtest.h>

#include "platform/anim/AnimClasses.h"
#include "platform/anim/AnimSystem.h"
#include "platform/anim/Animator.h"
#include "support/TestWorld.h"

using namespace zirna;

TEST(Animator, Builds) {
  test::TestWorld w(registerAnimClasses);
  w->addSystem(std::make_unique<AnimSystem>(*w));
}

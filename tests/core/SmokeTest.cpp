/*
 * Registers a component that counts its updates and checks that three frames of the test world
 * give exactly three.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace zirna;

namespace {
struct Counter : Component {
  int updates = 0;
  void onUpdate() override { ++updates; }
};
}  // namespace

TEST(Smoke, UpdatesRun) {
  test::TestWorld w([](ClassRegistry& r) { r.add<Counter>("Counter"); });
  GameObject* o = w->createObject("A");
  auto* c = o->addComponent<Counter>();
  w.frames(3);
  EXPECT_EQ(c->updates, 3);
}

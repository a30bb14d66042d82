// The sandbox panel's labels and button states, and placing catalogue
// objects: release with and without freezing, the door, the menu's group,
// cancelling, and a second spawn while one is still held.
#include <gtest/gtest.h>

#include "SandboxRig.h"
#include "platform/physics/Rigidbody.h"

namespace zirna::test {
namespace {

// Checks what the panel shows and how a catalogue object passes from the player's hold into the
// world. A spawn puts the new object in pmod->curItem, held under the player state's volSpot.
// Release moves it under CREATEDITEMS and empties curItem, while Cancel_ destroys the newest copy,
// held or not. The freeze setting decides whether the released object has a Rigidbody and so
// whether it falls.
TEST(ModPanel, LabelsShowThePrefixAndTheValueWithoutTrailingZeros) {
  struct Case {
    void (ModPanel::*update)(float);
    const char* label;
    float value;
    const char* text;
  };
  // Values print to seven significant digits with trailing zeros cut: 9.8f + 0.5f reads 10.3 and a
  // third reads 0.3333333.
  const Case cases[] = {
      {&ModPanel::UpdateSpeed, "Speed", 1.0f, "Game Speed: 1"},
      {&ModPanel::UpdateMSpeed, "MSpeed", 1.5f, "Your Speed: 1.5"},
      {&ModPanel::UpdateSize, "Size", 0.01f, "Player Size: 0.01"},
      {&ModPanel::UpdateGSize, "GSize", 9.8f + 0.5f, "Zirna Size: 10.3"},
      {&ModPanel::UpdateFOV, "FOV", 105.0f, "Field of View: 105"},
      {&ModPanel::UpdateSpeed, "Speed", 1.0f / 3.0f, "Game Speed: 0.3333333"},
  };
  SandboxRig rig;
  for (const Case& c : cases) {
    (rig.panel->*c.update)(c.value);
    EXPECT_EQ(rig.text(c.label), c.text);
  }
}

TEST(ModPanel, ButtonStatesFollowTheListsTheHandAndThePlacedObjectsWhenRefreshed) {
  SandboxRig rig;
  const char* buttons[] = {"KillZ", "KillA", "KillS", "Clone", "Destroy"};
  rig.panel->UpdateModPanel();
  for (const char* b : buttons) EXPECT_FALSE(rig.pressable(b)) << b;

  rig.menu->SpawnZirna();
  rig.menu->SpawnSpider();
  rig.spawner->Spawn(0);
  rig.pmod->Release();
  rig.carryHammer();
  // Nothing follows by itself until the panel is refreshed.
  for (const char* b : buttons) EXPECT_FALSE(rig.pressable(b)) << b;
  rig.panel->UpdateModPanel();
  EXPECT_TRUE(rig.pressable("KillZ"));
  // No ally was spawned, so this one must stay off even after the refresh that turns the others
  // on.
  EXPECT_FALSE(rig.pressable("KillA"));
  EXPECT_TRUE(rig.pressable("KillS"));
  EXPECT_TRUE(rig.pressable("Clone"));
  EXPECT_TRUE(rig.pressable("Destroy"));
}

TEST(ModPanel, ThrowButtonPressedTwiceIsAsItWas) {
  SandboxRig rig;
  GameObject* thr = rig.obj("Panel/ModPanel/Throw");
  rig.panel->ThrowB();
  EXPECT_FALSE(thr->activeSelf());
  rig.panel->ThrowB();
  EXPECT_TRUE(thr->activeSelf());
}

TEST(PlayerMod, ReleasedObjectsFallUnlessFrozenDoorsNeverTipAndTheGroupWeighsLittle) {
  struct Case {
    const char* what;
    bool vix;
    int index;
    bool frozen;
    bool inGroup;
  };
  const Case cases[] = {
      {"crate", false, 0, false, false},
      {"frozen crate", false, 0, true, false},
      {"door", true, 1, false, false},
      {"crate of the menu's group", false, 0, false, true},
  };
  for (const Case& c : cases) {
    SandboxRig rig;
    rig.pmod->Freeze(c.frozen);
    if (c.vix)
      rig.spawner->SpawnVix(c.index);
    else
      rig.spawner->Spawn(c.index);
    Ref<GameObject> obj = rig.pmod->curItem;
    // Being in the menu's items is what makes the released body weigh 0.3 instead of 1.
    if (c.inGroup) rig.menu->items.push_back(obj);
    rig.frames(1);
    // Taken before the release, so that letting go can be seen not to move the object.
    const Vec3 at = obj->transform().position();
    rig.pmod->Release();
    EXPECT_FALSE(rig.pmod->curItem) << c.what;
    EXPECT_FALSE(rig.pmod->Line->activeSelf()) << c.what;
    EXPECT_EQ(obj->parent(), rig.created()) << c.what;
    EXPECT_TRUE(math::vecEqual(obj->transform().position(), at)) << c.what;
    Rigidbody* body = obj->getComponent<Rigidbody>();
    if (c.frozen) {
      // A frozen object hangs because it has no body at all, which leaves no gravity, mass or
      // constraints to check.
      EXPECT_EQ(body, nullptr) << c.what;
    } else {
      ASSERT_NE(body, nullptr) << c.what;
      EXPECT_TRUE(body->useGravity()) << c.what;
      EXPECT_FLOAT_EQ(body->mass(), c.inGroup ? 0.3f : 1.0f) << c.what;
      EXPECT_EQ(body->constraints(), c.vix ? RigidbodyConstraints::FreezeRotation : RigidbodyConstraints::None)
          << c.what;
    }
    // Given a shove off its edge: a door falls and slides but stays upright.
    if (body) body->setAngularVelocity(Vec3(0.0f, 0.0f, 200.0f));
    rig.seconds(1.5);
    const float y = obj->transform().position().y;
    if (c.frozen) {
      EXPECT_FLOAT_EQ(y, at.y) << c.what;
    } else {
      EXPECT_LT(y, at.y - 0.5f) << c.what;
    }
    if (c.vix) {
      // up().y is the cosine of the tilt, so 0.999 allows about 2.6 degrees.
      EXPECT_GT(obj->transform().up().y, 0.999f) << c.what;
    }
  }
}

TEST(PlayerMod, CancelDeletesTheNewestCopyEvenWithNothingHeld) {
  SandboxRig rig;
  rig.spawner->Spawn(0);
  Ref<GameObject> placed = rig.pmod->curItem;
  rig.pmod->Release();
  rig.spawner->Spawn(1);
  Ref<GameObject> held = rig.pmod->curItem;
  rig.pmod->Cancel_();
  rig.frames(1);
  EXPECT_FALSE(held);
  EXPECT_TRUE(placed);
  EXPECT_FALSE(rig.pmod->Line->activeSelf());
  // Nothing held: the newest copy (the one released before) goes all the same.
  rig.pmod->Line->setActive(true);
  rig.pmod->Cancel_();
  rig.frames(1);
  EXPECT_FALSE(placed);
  EXPECT_TRUE(rig.spawner->clonez.empty());
  // With nothing held, cancelling does not touch the line, so it stays on as set above; with an
  // object held it was switched off.
  EXPECT_TRUE(rig.pmod->Line->activeSelf());
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(PlayerMod, ASecondSpawnWhilePlacingLeavesTheFirstHangingWhereItIs) {
  SandboxRig rig;
  rig.spawner->Spawn(0);
  Ref<GameObject> first = rig.pmod->curItem;
  rig.spawner->SpawnVix(0);
  Ref<GameObject> second = rig.pmod->curItem;
  EXPECT_NE(first.get(), second.get());
  rig.pmod->OnSizeChange(2.0f);
  EXPECT_TRUE(math::vecEqual(second->transform().localScale(), Vec3(2.0f)));
  // The size goes to the held object alone, and the first stopped being that when the second was
  // spawned.
  EXPECT_FALSE(math::vecEqual(first->transform().localScale(), Vec3(2.0f)));
  rig.pmod->Release();
  EXPECT_EQ(second->parent(), rig.created());
  // The release handed over just the second; the first keeps the parent it was held under.
  EXPECT_EQ(first->parent(), rig.state->volSpot.get());
  rig.pmod->Release();  // nothing held
  // With curItem empty, this call and the release before it must do nothing: neither takes up the
  // first object again nor raises an error.
  rig.pmod->OnSizeChange(3.0f);
  EXPECT_EQ(first->parent(), rig.state->volSpot.get());
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

}  // namespace
}  // namespace zirna::test

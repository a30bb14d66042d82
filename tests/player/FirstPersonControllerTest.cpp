// First-person movement on real physics, with the player built from the
// game's template: the step rule, the stairs and crouch steps, grounding and
// jumping, falls, footstep timing, stopping and the stored look speed.
#include <gtest/gtest.h>

#include <cmath>

#include "player/PlayerRig.h"
#include "platform/physics/CapsuleCollider.h"
#include "touch/TouchZone.h"

using namespace zirna;
using test::PlayerRig;

namespace {

const Vec3 kOnFloor{0, 1.12f, 0};
const Vec3 kOnStep{9.5f, 1.42f, 0};  // the "StairHelper" box at x 8..12, top at 0.4

float horizontalDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Walks with (h, v) for `n` frames; returns the mean displacement per physics step.
Vec3 walk(PlayerRig& rig, float h, float v, int n) {
  const Vec3 from = rig.player->transform().position();
  const double t0 = rig.fixedTime();
  rig.axes(h, v);
  rig.frames(n);
  const int steps = static_cast<int>(std::lround((rig.fixedTime() - t0) / Time::kFixedDelta));
  return (rig.player->transform().position() - from) / static_cast<float>(steps);
}

TEST(FirstPersonController, StepPerPhysicsStep) {
  struct Case {
    const char* name;
    Vec3 start;
    float yaw;  // where the body faces
    bool crouch;
    float h, v;
    Vec3 step;     // expected world displacement per physics step (x, z)
    bool walking;  // "walk" on, footsteps, TouchZone.hold
  };
  const float d = 0.05f / std::sqrt(2.0f);
  const Case cases[] = {
      {"full forward, no sideways: walks", kOnFloor, 0, false, 0, 1, {0, 0, 0.05f}, true},
      {"full back, no sideways: walks", kOnFloor, 0, false, 0, -1, {0, 0, -0.05f}, true},
      {"no input: stands", kOnFloor, 0, false, 0, 0, {0, 0, 0}, false},
      {"full right", kOnFloor, 0, false, 1, 0, {0.05f, 0, 0}, true},
      {"(0.02, 0.02) is shorter than a step: moved as it is", kOnFloor, 0, false, 0.02f, 0.02f, {0.02f, 0, 0.02f}, true},
      {"full diagonal shortened to one step", kOnFloor, 0, false, 1, 1, {d, 0, d}, true},
      {"forward while facing +X goes along +X", kOnFloor, 90, false, 0, 1, {0.05f, 0, 0}, true},
      {"right while facing +X goes along -Z", kOnFloor, 90, false, 1, 0, {0, 0, -0.05f}, true},
      {"on the stairs: the stair step", kOnStep, 0, false, 1, 0, {0.07f, 0, 0}, true},
      {"crouched: the crouch step", kOnFloor, 0, true, 1, 0, {0.02f, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRig rig;
    TouchZone::hold = !c.walking;
    rig.player->transform().setEulerAngles({0, c.yaw, 0});
    rig.placeAt(c.start);
    if (c.crouch) {
      rig.press("C");
      rig.frames(40);  // the shorter capsule drops to the floor
    }
    rig.trace.events.clear();
    const Vec3 step = walk(rig, c.h, c.v, 24);
    EXPECT_NEAR(step.x, c.step.x, 2e-4f);
    EXPECT_NEAR(step.z, c.step.z, 2e-4f);
    EXPECT_EQ(rig.anim->getBool(Name("walk")), c.walking);
    EXPECT_EQ(rig.anim->getBool(Name("idle")), !c.walking);
    EXPECT_EQ(rig.anim->currentState(), c.walking ? "walk" : "idle");
    EXPECT_EQ(TouchZone::hold, c.walking);
    EXPECT_EQ(rig.trace.oneShots("Player").empty(), !c.walking) << "footsteps whenever the player moves";
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
  }
}

TEST(FirstPersonController, CrouchingOnStairsKeepsTheCrouchStepOffThem) {
  PlayerRig rig;
  rig.placeAt(kOnStep);
  EXPECT_FLOAT_EQ(rig.fp->Speed, 0.07f);
  EXPECT_TRUE(rig.fp->grounded);
  CapsuleCollider* capsule = rig.player->getComponent<CapsuleCollider>();

  rig.press("C");
  rig.frames(40);
  EXPECT_TRUE(rig.fp->crouched);
  EXPECT_FLOAT_EQ(rig.fp->Speed, 0.02f);
  EXPECT_FLOAT_EQ(capsule->height(), 1.0f);

  // Off the stairs and down onto the floor, still crouched: the crouch step stays.
  walk(rig, -1, 0, 180);  // 3 units at 0.02 a step
  rig.axes(0, 0);
  rig.frames(30);
  EXPECT_LT(rig.player->transform().position().x, 7.0f);
  EXPECT_NEAR(rig.player->transform().position().y, 0.6f, 0.05f) << "standing on the floor";
  EXPECT_FLOAT_EQ(rig.fp->Speed, 0.02f);

  // Standing up gives the walking step and the tall capsule.
  rig.press("C");
  rig.frames(2);
  EXPECT_FALSE(rig.fp->crouched);
  EXPECT_FLOAT_EQ(rig.fp->Speed, 0.05f);
  EXPECT_FLOAT_EQ(capsule->height(), 2.0f);

  // Back onto the stairs standing: the stair step, and the walking step once off them.
  rig.frames(30);
  walk(rig, 1, 0, 60);
  EXPECT_GT(rig.player->transform().position().x, 8.5f);
  EXPECT_GT(rig.player->transform().position().y, 1.35f) << "up on the step";
  EXPECT_FLOAT_EQ(rig.fp->Speed, 0.07f);
  walk(rig, -1, 0, 60);
  EXPECT_FLOAT_EQ(rig.fp->Speed, 0.05f);
}

// The ramps of PlayerRamps: 4 long, rising along +z from z = 0 (where the
// surface is at 0.1), 3 wide, a landing at the top.
struct Ramp {
  float x, degrees;
  float tan() const { return std::tan(glm::radians(degrees)); }
  float end() const { return 4.0f * std::cos(glm::radians(degrees)); }  // z of the top edge
  float surface(float z) const { return 0.1f + z * tan(); }
  // The body's height resting on the slope: the capsule (radius 0.5, 2 high)
  // touches it 0.5 / cos below its lower cap's centre.
  float standing(float z) const { return surface(z) + 0.5f / std::cos(glm::radians(degrees)) + 0.5f; }
};

TEST(FirstPersonController, WalkableSlopesAreWalkedUpAndDownAtTheStepAndStoodOn) {
  for (const Ramp ramp : {Ramp{-4, 25}, Ramp{4, 35}}) {
    SCOPED_TRACE(ramp.degrees);
    PlayerRig rig("PlayerRamps");
    rig.placeAt({ramp.x, 1.12f, -1.0f});
    // Up: on the slope the whole way, one full step across the ground per physics step.
    rig.axes(0, 1);
    double enteredAt = -1, leftAt = -1;
    float enteredZ = 0, leftZ = 0, worst = 0;
    for (int i = 0; i < 180 && leftAt < 0; ++i) {
      rig.frames(1);
      const Vec3 p = rig.player->transform().position();
      if (p.z < 0.8f) continue;
      if (enteredAt < 0) enteredAt = rig.fixedTime(), enteredZ = p.z;
      worst = std::max(worst, std::abs(p.y - ramp.standing(p.z)));
      if (p.z > ramp.end() - 0.8f) leftAt = rig.fixedTime(), leftZ = p.z;
    }
    ASSERT_GT(leftAt, 0) << "never got up the slope";
    EXPECT_LT(worst, 0.03f) << "lifted off or sunk into the slope";
    EXPECT_NEAR((leftZ - enteredZ) / static_cast<float>((leftAt - enteredAt) / Time::kFixedDelta), 0.05f, 1e-3f);
    rig.frames(60);
    EXPECT_NEAR(rig.player->transform().position().y, ramp.surface(ramp.end()) + 1.0f, 0.03f) << "on the landing";

    // Down, walking back: the step stays on the slope rather than stepping into the air.
    rig.axes(0, -1);
    worst = 0;
    for (int i = 0; i < 180 && rig.player->transform().position().z > 0.8f; ++i) {
      rig.frames(1);
      const Vec3 p = rig.player->transform().position();
      if (p.z < ramp.end() - 0.8f && p.z > 0.8f) worst = std::max(worst, std::abs(p.y - ramp.standing(p.z)));
    }
    EXPECT_LT(rig.player->transform().position().z, 0.8f) << "never got down";
    EXPECT_LT(worst, 0.03f);

    // Standing half-way up: no sliding, however long.
    rig.axes(0, 0);
    const float mid = ramp.end() * 0.5f;
    rig.placeAt({ramp.x, ramp.standing(mid) + 0.02f, mid}, 30);
    const Vec3 stood = rig.player->transform().position();
    rig.frames(300);
    EXPECT_LT(glm::length(rig.player->transform().position() - stood), 0.01f);
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
  }
}

TEST(FirstPersonController, ASlopeSteeperThanTheLimitIsSlidDown) {
  const Ramp ramp{12, 55};
  PlayerRig rig("PlayerRamps");
  ASSERT_FLOAT_EQ(rig.fp->slopeLimit, 45.0f);
  const float mid = ramp.end() * 0.5f;
  rig.placeAt({ramp.x, ramp.standing(mid) + 0.02f, mid}, 1);
  rig.axes(0, 1);  // walking up it does not hold the body either
  rig.frames(180);
  const Vec3 p = rig.player->transform().position();
  EXPECT_LT(p.z, 0.3f);
  EXPECT_LT(p.y, ramp.standing(0.3f));
}

TEST(FirstPersonController, OnlyTheEndOfAFloorContactStopsJumping) {
  struct Case {
    const char* name;
    Vec3 start;
    bool jumps;
  };
  const Case cases[] = {
      {"lifted off the stairs: still grounded, jumps in mid-air", kOnStep, true},
      {"lifted off the floor: no longer grounded", kOnFloor, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRig rig;
    rig.placeAt(c.start);
    ASSERT_TRUE(rig.fp->grounded);
    rig.placeAt(c.start + Vec3(0, 3, 0), 3);
    EXPECT_EQ(rig.fp->grounded, c.jumps);
    rig.press("Space");
    rig.frames(1);
    if (c.jumps)
      EXPECT_GT(rig.body->velocity().y, 4.5f);
    else
      EXPECT_LT(rig.body->velocity().y, 0.0f);
  }
}

TEST(FirstPersonController, JumpFromTheFloorReplacesTheHorizontalVelocity) {
  PlayerRig rig;
  rig.placeAt(kOnFloor);
  rig.body->setVelocity({3, 0, 2});
  rig.fp->Jump();
  EXPECT_TRUE(math::vecEqual(rig.body->velocity(), Vec3(0, 5, 0)));
  EXPECT_TRUE(rig.fp->grounded) << "cleared only when the floor contact ends";
  rig.frames(6);
  EXPECT_FALSE(rig.fp->grounded);
  EXPECT_GT(rig.player->transform().position().y, 1.3f);
}

TEST(FirstPersonController, LandingAfterAFallDoesNotGiveWalkingBack) {
  struct Case {
    const char* name;
    bool invincible;
  };
  const Case cases[] = {{"a normal player stays unable to walk", false}, {"an invincible player keeps walking", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRig rig;
    rig.placeAt(kOnFloor);
    if (c.invincible) rig.send("Invincible");
    ASSERT_EQ(rig.state->invincible, c.invincible);
    rig.placeAt(kOnFloor + Vec3(0, 3, 0), 3);
    rig.send("SetFall");
    EXPECT_TRUE(rig.fp->falling);
    EXPECT_EQ(rig.fp->canWalk, c.invincible);
    rig.frames(60);
    EXPECT_FALSE(rig.fp->falling) << "the floor ends the fall";
    EXPECT_TRUE(rig.fp->grounded);
    EXPECT_EQ(rig.fp->canWalk, c.invincible);
    const Vec3 before = rig.player->transform().position();
    walk(rig, 0, 1, 20);
    EXPECT_EQ(horizontalDistance(rig.player->transform().position(), before) > 0.5f, c.invincible);
  }
}

TEST(FirstPersonController, FootstepsEveryIntervalAndOneStepAfterAPause) {
  PlayerRig rig;
  rig.placeAt(kOnFloor);
  rig.trace.events.clear();
  walk(rig, 1, 0, 150);  // 2.5 s of walking
  std::vector<double> steps = rig.trace.oneShots("Player");
  ASSERT_GE(steps.size(), 4u);
  for (size_t i = 1; i < steps.size(); ++i) {
    // Due 0.6 s after the last one, heard on the first physics step after that.
    EXPECT_GE(steps[i] - steps[i - 1], 0.6 - 1e-4) << i;
    EXPECT_LE(steps[i] - steps[i - 1], 0.62 + 1e-4) << i;
  }
  for (const auto& e : rig.trace.events) {
    if (e.ev != "audio") continue;
    EXPECT_EQ(e.fields["clip"], "step1.ogg");
    EXPECT_GE(e.fields["pitch"].get<float>(), 0.7f);
    EXPECT_LE(e.fields["pitch"].get<float>(), 1.0f);
  }

  // A pause that leaves the next footstep overdue by more than an interval
  // (it was due 0.6 s after the last one): the first walking step is
  // silent and the one after it sounds.
  walk(rig, 0, 0, 90);
  rig.trace.events.clear();
  walk(rig, 1, 0, 10);
  double resumed = -1;
  for (const auto& e : rig.trace.events)
    if (e.ev == "anim" && e.fields["name"] == "walk" && e.fields["value"] == true) resumed = e.gameTime;
  ASSERT_GE(resumed, 0.0) << "walking resumed";
  steps = rig.trace.oneShots("Player");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_NEAR(steps[0] - resumed, Time::kFixedDelta, 1e-6);
}

TEST(FirstPersonController, StopHoldsThePlayerUntilEnabledAgain) {
  PlayerRig rig;
  rig.placeAt(kOnFloor);
  rig.send("Stop");
  EXPECT_FALSE(rig.fp->canWalk);
  EXPECT_FALSE(rig.fp->enabled());
  EXPECT_TRUE(rig.anim->getBool(Name("Idle")));
  EXPECT_FALSE(rig.anim->getBool(Name("Walk")));

  const Vec3 before = rig.player->transform().position();
  walk(rig, 1, 1, 20);
  rig.press("C");
  rig.frames(2);
  EXPECT_LT(horizontalDistance(rig.player->transform().position(), before), 1e-3f);
  EXPECT_FALSE(rig.fp->crouched) << "keys are not read while stopped";
  EXPECT_EQ(rig.anim->currentState(), "idle");

  rig.fp->setEnabled(true);
  EXPECT_TRUE(rig.fp->canWalk);
  walk(rig, 0, 1, 20);
  EXPECT_GT(horizontalDistance(rig.player->transform().position(), before), 0.5f);
}

TEST(FirstPersonController, LookSpeedFromTheSliderIsRestoredOnTheNextLoad) {
  const std::string data = test::freshDataDir("look-speed");
  {
    PlayerRig rig("PlayerRoom", data);
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.rc->RotationSpeed, 15.0f) << "nothing stored yet";
    rig.send("OnSliderChange", Arg::ofFloat(42.0f));
    EXPECT_FLOAT_EQ(rig.rc->RotationSpeed, 42.0f);
    EXPECT_FLOAT_EQ(rig.prefs->getFloat("rSpeed"), 42.0f);

    // The level loaded again in the same run.
    const RotateCamera* before = rig.rc;
    rig.world->loadScene("PlayerRoom");
    rig.frames(2);
    rig.bind();
    ASSERT_NE(rig.rc, before);
    EXPECT_FLOAT_EQ(rig.rc->RotationSpeed, 42.0f);
  }
  // The next run, on the same settings store: the stored speed also turns the view.
  PlayerRig rig("PlayerRoom", data);
  rig.frames(1);
  EXPECT_FLOAT_EQ(rig.rc->RotationSpeed, 42.0f);
  rig.look(60.0f, 0.0f);
  rig.frames(1);
  EXPECT_NEAR(rig.player->transform().eulerAngles().y, 42.0f, 1e-3f) << "60 x 1/60 s x 42";
}

TEST(FirstPersonController, MissingPartsAreNamedOnceAndNeverStopTheFrame) {
  PlayerRig rig("PlayerBare");
  rig.axes(1, 0);
  rig.look(10, 10);
  rig.frames(60);
  ASSERT_EQ(rig.errors.size(), 3u) << testing::PrintToString(rig.errors);
  EXPECT_EQ(rig.errors[0], "RotateCamera on \"Bare\": OriginTransform is not set; the view does not turn");
  EXPECT_EQ(rig.errors[1], "FirstPersonController on \"Bare\": anim is not set; walking is not animated");
  EXPECT_EQ(rig.errors[2], "FirstPersonController on \"Bare\": no AudioSource on the object; no footsteps");
  EXPECT_GT(rig.player->transform().position().x, 1.0f) << "it still walks";
}

}  // namespace

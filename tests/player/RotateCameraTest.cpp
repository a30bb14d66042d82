// The look: yaw on the body, pitch on the camera, no pitch limit, the yaw
// always rebuilt from the body's, and the script's look_at.
#include <gtest/gtest.h>

#include "player/PlayerRig.h"
#include "player/Tools.h"

using namespace zirna;
using test::PlayerRig;

namespace {

// The look axis value that turns by `degrees` in one frame at look speed 15.
float axisFor(float degrees) { return degrees / (15.0f / 60.0f); }

void expectEuler(const Transform& t, Vec3 expected, const char* what) {
  const Vec3 e = t.eulerAngles();
  for (int i = 0; i < 3; ++i) {
    float diff = std::fmod(std::fabs(e[i] - expected[i]), 360.0f);
    EXPECT_LT(std::min(diff, 360.0f - diff), 1e-2f) << what << " axis " << i << ": " << e[i] << " vs " << expected[i];
  }
}

class Look : public ::testing::Test {
 protected:
  Look() { rig.placeAt({0, 1.12f, 0}); }
  PlayerRig rig;
};

TEST_F(Look, DragTurnsTheBodyAndTiltsTheCamera) {
  rig.look(12, 12);  // 12 x 1/60 s x 15 = 3 degrees each way
  rig.frames(1);
  EXPECT_NEAR(rig.rc->rotationY, 3.0f, 1e-4f);
  expectEuler(rig.player->transform(), {0, 3, 0}, "body");
  expectEuler(rig.camera->transform(), {-3, 3, 0}, "camera: dragging up tilts the view up");
  rig.look(-12, -24);
  rig.frames(2);
  expectEuler(rig.player->transform(), {0, -3, 0}, "body");
  expectEuler(rig.camera->transform(), {9, -3, 0}, "camera");
}

TEST_F(Look, PitchIsNotClamped) {
  // Small drags add up well past any usual limit, either way.
  rig.look(0, axisFor(-8.5f));
  rig.frames(10);
  expectEuler(rig.camera->transform(), {85, 0, 0}, "looking down");
  rig.look(0, axisFor(4.0f));
  rig.frames(1);
  rig.look(0, axisFor(-4.0f));
  rig.frames(2);
  expectEuler(rig.camera->transform(), {89, 0, 0}, "nearly straight down");

  rig.look(0, axisFor(89.0f));
  rig.frames(2);
  expectEuler(rig.camera->transform(), {-89, 0, 0}, "nearly straight up");

  // Down again in one drag, after the body turned: the camera takes its yaw.
  rig.player->transform().setEulerAngles({0, 30, 0});
  rig.look(0, axisFor(-178.0f));
  rig.frames(1);
  expectEuler(rig.camera->transform(), {89, 30, 0}, "nearly straight down, facing the body's way");
  // A drag past straight down turns the camera beyond it (109 degrees);
  // read back as Euler angles that is 71 degrees facing the other way, and
  // the rebuild keeps that pitch with the body's yaw.
  rig.look(0, axisFor(-20.0f));
  rig.frames(1);
  expectEuler(rig.camera->transform(), {71, 30, 0}, "89 + 20 reads back as 71");
  expectEuler(rig.player->transform(), {0, 30, 0}, "body");
}

TEST_F(Look, ForcedCameraRotationKeepsItsPitchAndTakesTheBodysYaw) {
  rig.player->transform().setEulerAngles({0, 90, 0});
  rig.frames(1);
  // What a bear trap does to the view: 60 degrees down, yaw 0.
  rig.camera->transform().setRotation(math::fromEuler({60, 0, 0}));
  rig.frames(1);
  expectEuler(rig.camera->transform(), {60, 90, 0}, "camera");
  expectEuler(rig.player->transform(), {0, 90, 0}, "body");
}

TEST_F(Look, LookAtAimsTheCameraStraightAtTheTarget) {
  rig.script(R"({"do": "look_at", "path": "Target"})");
  const Transform& cam = rig.camera->transform();
  const Vec3 target = rig.world->findObject("Target")->transform().position();
  EXPECT_LT(glm::length(cam.forward() - glm::normalize(target - cam.position())), 1e-4f);
  const Vec3 body = rig.player->transform().eulerAngles();
  EXPECT_EQ(body.x, 0.0f);
  EXPECT_EQ(body.z, 0.0f);
  EXPECT_NEAR(cam.eulerAngles().y, body.y, 1e-3f) << "camera yaw is the body's";
  EXPECT_NEAR(cam.eulerAngles().z, 0.0f, 1e-3f);
  // The view stays on it through the next frames' rebuild.
  rig.frames(3);
  ASSERT_TRUE(Tools::Ray(*rig.camera, 30));
  EXPECT_EQ(Tools::hit.object->name(), "Target");
}

TEST_F(Look, CanLookOffIgnoresTheDrag) {
  rig.rc->canLook = false;
  rig.look(40, 40);
  rig.frames(3);
  expectEuler(rig.player->transform(), {0, 0, 0}, "body");
  expectEuler(rig.camera->transform(), {0, 0, 0}, "camera");
}

}  // namespace

// Drawers and doors on the props room: a sliding drawer straight ahead of
// the player, a hinged wardrobe door whose controller sits on its hinge, and
// an openable without an audio source.
#include <gtest/gtest.h>

#include "interaction/Drawer.h"
#include "interaction/UI.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "props/PropsRig.h"
#include "story/AudClips.h"

using namespace zirna;
using test::PropsRig;

namespace {

// Checks how openables find their parts, slide or swing, and pick their sounds. Requests arrive in
// three ways: a pressed G goes through the interaction scan, a ToggleDrawer or PlaySound message
// goes straight to the object, and some tests set the index or call the method themselves. A
// sliding drawer is followed through lerpOut, lerpIn and the local position of its moving part, a
// hinged door through its controller's triggers and the hinge angle. Fresh rigs keep the recorded
// sounds and log lines of one case out of the next.
TEST(Drawer, FirstRunFindsTheSlidingPartTheControllerAndTheSounds) {
  PropsRig rig;
  rig.frames(1);
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();

  Drawer* drawer = rig.get<Drawer>("Cabinet/Drawer");
  EXPECT_TRUE(drawer->drawerBool);
  EXPECT_EQ(drawer->anim.get(), rig.get<Animator>("Cabinet/Drawer"));
  EXPECT_EQ(drawer->drawer.get(), rig.obj("Cabinet/Drawer/Front"));
  EXPECT_EQ(drawer->defaultVec, Vec3(0.1f, 0.0f, 0.0f));
  // The goal lies 0.7 units from the rest position along local x, from 0.1 to -0.6. The slide
  // timings further down rest on this distance.
  EXPECT_EQ(drawer->goalVect, Vec3(0.1f - 0.7f, 0.0f, 0.0f));
  EXPECT_EQ(drawer->audioSource.get(), rig.get<AudioSource>("Cabinet/Drawer"));
  EXPECT_EQ(drawer->aud.get(), rig.get<AudClips>("Bank"));

  Drawer* leaf = rig.get<Drawer>("Wardrobe/Hinge/Leaf");
  EXPECT_FALSE(leaf->drawerBool);
  EXPECT_EQ(leaf->anim.get(), rig.get<Animator>("Wardrobe/Hinge")) << "the nearest controller up the parents";
  EXPECT_FALSE(leaf->drawer);
  EXPECT_EQ(leaf->audioSource.get(), rig.get<AudioSource>("Wardrobe/Hinge/Leaf"));

  Drawer* mute = rig.get<Drawer>("MuteDoor");
  EXPECT_FALSE(mute->audioSource);
  // The lookup compares whole log lines, so the wording and the object's name must match exactly.
  EXPECT_TRUE(rig.logged("add audiosource to MuteDoor"));
  EXPECT_FALSE(rig.logged("add audiosource to Leaf"));
}

// Frames in which the sliding part moves, from now until the slide is over.
int slideFrames(PropsRig& rig, const Drawer& d) {
  const Transform& t = d.drawer->transform();
  int moving = 0;
  // The i == 0 term runs one frame even if neither flag is up yet, and the cap of 60 ends the loop
  // if a slide never finishes.
  for (int i = 0; i < 60 && (d.lerpOut || d.lerpIn || i == 0); ++i) {
    // This has to be a copy: t refers to the live transform, which the next frame changes.
    const Vec3 before = t.localPosition();
    rig.frames(1);
    if (t.localPosition() != before) ++moving;
  }
  return moving;
}

TEST(Drawer, SlidesOutAndBackInAboutAThirdOfASecondIgnoringPressesOnTheWay) {
  PropsRig rig;
  rig.frames(5);  // the scan finds the drawer ahead
  Drawer* d = rig.get<Drawer>("Cabinet/Drawer");
  const Transform& front = d->drawer->transform();

  rig.press("G");
  rig.frames(1);
  EXPECT_EQ(d->index, 1) << "the index changes at the request";
  EXPECT_TRUE(d->lerpOut);
  // About ten frames at 2 units/s cover some 0.33 of the 0.7 units, which puts the front near x =
  // -0.23, clearly between both ends.
  rig.frames(9);
  const Vec3 halfway = front.localPosition();
  EXPECT_LT(halfway.x, d->defaultVec.x);
  EXPECT_GT(halfway.x, d->goalVect.x);

  rig.press("G");  // still moving: ignored
  rig.frames(1);
  EXPECT_EQ(d->index, 1);
  EXPECT_TRUE(d->lerpOut);
  EXPECT_FALSE(d->lerpIn);
  EXPECT_LT(front.localPosition().x, halfway.x) << "still on its way out";

  // This brings the total to 26 frames since the first press, a few more than the 21 or so that a
  // full slide takes. Had the second press restarted or reversed the slide, the front would not be
  // at its goal now.
  rig.frames(15);
  EXPECT_FALSE(d->lerpOut);
  EXPECT_TRUE(math::vecEqual(front.localPosition(), d->goalVect));
  EXPECT_NEAR(front.localPosition().x, d->goalVect.x, 1e-5f);
  EXPECT_EQ(front.localPosition().y, d->goalVect.y);
  EXPECT_EQ(front.localPosition().z, d->goalVect.z);

  rig.press("G");  // arrived: the next press closes it
  rig.frames(1);
  EXPECT_EQ(d->index, 0);
  EXPECT_TRUE(d->lerpIn);
  rig.frames(30);
  EXPECT_FALSE(d->lerpIn);
  EXPECT_TRUE(math::vecEqual(front.localPosition(), d->defaultVec));

  EXPECT_TRUE(rig.sounds("oneshot", "Cabinet/Drawer").empty()) << "a sliding drawer is silent";
  EXPECT_TRUE(rig.sounds("play", "Cabinet/Drawer").empty());
  EXPECT_FALSE(rig.logged("called"));
}

TEST(Drawer, AFullSlideIsTwentyOneFramesAtSixtyAFrameAndLandsExactlyOnUnevenFrames) {
  {
    PropsRig rig;
    rig.frames(1);
    Drawer* d = rig.get<Drawer>("Cabinet/Drawer");
    // Sending the message directly leaves out the key press and the scan, so the count starts with
    // the slide itself.
    rig.world->sendMessage(d->anim->gameObject(), Name("ToggleDrawer"));
    const int out = slideFrames(rig, *d);
    EXPECT_GE(out, 21);  // 0.7 units at 2 units/s: 0.35 s
    EXPECT_LE(out, 22);  // at most a float residue left for one more frame
  }
  {
    PropsRig rig;
    rig.frames(1);
    Drawer* d = rig.get<Drawer>("Cabinet/Drawer");
    const Transform& front = d->drawer->transform();
    rig.world->sendMessage(d->anim->gameObject(), Name("ToggleDrawer"));
    int n = 0;
    while (d->lerpOut && n < 40) {
      // Eleven steps cover 0.66 and leave 0.04, less than the 0.06 of a full step. The twelfth
      // must therefore stop at the goal, as a full one would overshoot to 0.72.
      rig.world->step(0.03);  // 0.06 a frame: the twelfth step is within reach
      ++n;
    }
    EXPECT_EQ(n, 12);
    // Compared without tolerance, because the last step has to set the goal itself and not a sum
    // of steps close to it.
    EXPECT_EQ(front.localPosition(), d->goalVect) << "lands exactly";
    rig.world->sendMessage(d->anim->gameObject(), Name("ToggleDrawer"));
    n = 0;
    while (d->lerpIn && n < 40) {
      rig.world->step(0.03);
      ++n;
    }
    EXPECT_EQ(n, 12);
    EXPECT_EQ(front.localPosition(), d->defaultVec);
  }
}

// What PlaySound plays for each kind of openable and index.
struct SoundCase {
  // Serves both as the object to look up and as the source path by which the trace is filtered.
  const char* path;
  int index;
  const char* clip;  // nullptr: nothing
  bool called;       // the "called" line
};

TEST(Drawer, PlaySoundPlaysOpenAndCloseOnlyOnHingedOpenables) {
  const SoundCase cases[] = {
      {"Wardrobe/Hinge/Leaf", 1, "door_open", false},
      {"Wardrobe/Hinge/Leaf", 0, "door_close", true},
      {"Wardrobe/Hinge/Leaf", 2, nullptr, false},
      {"Wardrobe/Hinge/Leaf", -1, nullptr, false},
      {"Cabinet/Drawer", 1, nullptr, false},
      {"Cabinet/Drawer", 0, nullptr, false},
      {"MuteDoor", 1, nullptr, false},
      {"MuteDoor", 0, nullptr, false},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " index " + std::to_string(c.index));
    // A new rig for each row, since sounds and log lines pile up in it and an earlier "called"
    // would spoil the later rows.
    PropsRig rig;
    rig.frames(1);
    Drawer* d = rig.get<Drawer>(c.path);
    // Setting the index by hand tests PlaySound apart from any movement, and allows values such as
    // 2 and -1 that must play nothing.
    d->index = c.index;
    rig.world->sendMessage(d->gameObject(), Name("PlaySound"));
    rig.frames(1);
    const auto shots = rig.sounds("oneshot", c.path);
    if (c.clip) {
      ASSERT_EQ(shots.size(), 1u);
      EXPECT_EQ(shots[0], c.clip);
    } else {
      EXPECT_TRUE(shots.empty());
    }
    EXPECT_EQ(rig.logged("called"), c.called);
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
  }
}

TEST(Drawer, TheInteractButtonOpensAHingedDoorWithItsSound) {
  PropsRig rig;
  rig.placeAt(Vec3(10.0f, 1.12f, 0.0f));
  Drawer* leaf = rig.get<Drawer>("Wardrobe/Hinge/Leaf");
  rig.press("G");
  rig.frames(1);
  EXPECT_EQ(leaf->index, 1);
  EXPECT_EQ(rig.triggers("Wardrobe/Hinge", "open").size(), 1u);
  EXPECT_EQ(rig.sounds("oneshot", "Wardrobe/Hinge/Leaf"), std::vector<std::string>{"door_open"});
  // Seventy frames are a little over a second, enough for the swing to end before the angle is
  // read.
  rig.frames(70);
  EXPECT_NEAR(rig.obj("Wardrobe/Hinge")->transform().localEulerAngles().y, 90.0f, 0.01f);

  // Closing, as the controller does it for a door it is looking at.
  UI* ui = rig.world->findFirst<UI>();
  ui->curAnim = leaf->anim;
  ui->drawer = leaf;
  leaf->anim->setTrigger(Name("close"));
  // The index must change before PlaySound, which chooses its clip by it: 1 gives door_open and 0
  // gives door_close.
  leaf->index = 0;
  leaf->PlaySound();
  rig.frames(70);
  // The outer parentheses keep the comma between the two clip names from splitting the macro's
  // arguments.
  EXPECT_EQ(rig.sounds("oneshot", "Wardrobe/Hinge/Leaf"), (std::vector<std::string>{"door_open", "door_close"}));
  EXPECT_TRUE(rig.logged("called"));
  EXPECT_NEAR(rig.obj("Wardrobe/Hinge")->transform().localEulerAngles().y, 0.0f, 0.01f);
}

TEST(Drawer, ASlidingDrawerWithoutAChildGetsOneClearLine) {
  PropsRig rig;
  GameObject* bare = rig.world->createObject("Drawer", rig.obj("Wardrobe"));
  rig.world->addComponent<AudioSource>(*bare);
  Drawer* d = rig.world->addComponent<Drawer>(*bare);
  rig.frames(1);
  ASSERT_EQ(rig.errors.size(), 1u);
  EXPECT_EQ(rig.errors[0], "Drawer: the sliding drawer \"Wardrobe/Drawer\" has no child to slide");
  // With no part to slide, a toggle and the frames after it must pass without a crash and without
  // repeating the error.
  d->ToggleDrawer();
  rig.frames(30);
  EXPECT_EQ(rig.errors.size(), 1u) << "and nothing more";
}

}  // namespace

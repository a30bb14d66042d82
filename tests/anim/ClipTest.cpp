// Clips: keyframe values at sample times on children, relative keys, loop
// and clamp, and the clip-playing Animation component.
#include "anim/AnimTestSupport.h"

using namespace zirna;
using test::angleTo;
using test::AnimWorld;
using test::distance;

namespace {

// A chain of Safe, Arm and Hand with the Animation on top. Clips name their targets by path below
// that object, "Arm" and "Arm/Hand", so the names and the nesting must match.
struct Rig {
  explicit Rig(AnimWorld& w) {
    obj = w->createObject("Safe");
    arm = w->createObject("Arm", obj);
    hand = w->createObject("Hand", arm);
    anim = obj->addComponent<Animation>();
  }
  GameObject* obj;
  GameObject* arm;
  GameObject* hand;
  Animation* anim;
};

}  // namespace

TEST(Clip, KeyframesMoveRotateAndScaleChildrenAtSampleTimes) {
  AnimWorld w;
  Rig r(w);
  r.anim->clips = {"keys"};
  ASSERT_TRUE(r.anim->play("keys"));
  EXPECT_TRUE(r.anim->isPlaying());
  EXPECT_TRUE(r.anim->isPlaying("keys"));
  w.frames(1);  // shows time 0

  struct Sample {
    int frames;  // after the first
    Vec3 pos;
    Vec3 euler;
    Vec3 scale;
  };
  // Frames run at 60 a second: frame 30 is 0.5 s, halfway from 0 to 2 in x and from 0 to 90
  // degrees in yaw.
  const Sample samples[] = {
      {0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},   // before the scale track's first key: its first value
      {30, {1, 0, 0}, {0, 45, 0}, {1, 1, 1}},  // halfway between rotation keys: turned as a rotation
      {60, {2, 0, 0}, {0, 90, 0}, {2, 1, 1}},
      {90, {2, 2, 0}, {0, 90, 0}, {3, 1, 1}},  // past the rotation's last key: held
      {120, {2, 4, 0}, {0, 90, 0}, {3, 1, 1}},
      {180, {2, 4, 0}, {0, 90, 0}, {3, 1, 1}},  // clamped: the last pose stays
  };
  int done = 0;
  for (const Sample& s : samples) {
    // The table counts frames from the start, so only the difference is run: 30 more to get from
    // row 30 to row 60. Rows must therefore be in rising order.
    w.frames(s.frames - done);
    done = s.frames;
    EXPECT_LT(distance(r.hand->transform().localPosition(), s.pos), 1e-4f) << "at frame " << s.frames;
    // The angle comes from the acos of a float near 1, where one rounding step already reads as
    // about 0.04 degrees, hence the wider limit.
    EXPECT_LT(angleTo(r.hand->transform(), s.euler), 0.05f) << "at frame " << s.frames;
    EXPECT_LT(distance(r.arm->transform().localScale(), s.scale), 1e-4f) << "at frame " << s.frames;
  }
  EXPECT_FALSE(r.anim->isPlaying()) << "a clamped clip ends on its last pose";
  EXPECT_EQ(r.anim->currentClip(), "keys");
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(Clip, RelativeKeysStartFromTheRestPoseAndLoop) {
  AnimWorld w;
  Rig r(w);
  r.obj->transform().setLocalPosition({5, 0, 0});
  r.obj->transform().setLocalEulerAngles({0, 10, 0});
  r.anim->clips = {"keys", "nudge"};
  ASSERT_TRUE(r.anim->play("nudge"));
  // The extra frame shows time 0, and the next 30 make 0.5 s. The keys add to the rest pose: z is
  // 0 + 0.5 and yaw is 10 + 45 = 55 degrees.
  w.frames(1 + 30);
  EXPECT_LT(distance(r.obj->transform().localPosition(), {5, 0, 0.5f}), 1e-4f);
  EXPECT_LT(angleTo(r.obj->transform(), {0, 55, 0}), 0.05f);
  w.frames(45);  // 1.25 s: wrapped round to 0.25
  // The second pass starts from the rest pose again. If loops added up, z would be 1.25 here.
  EXPECT_LT(distance(r.obj->transform().localPosition(), {5, 0, 0.25f}), 1e-4f);
  EXPECT_TRUE(r.anim->isPlaying());
  r.anim->stop();
  // Stopping leaves the object in the pose it had reached and does not return it to rest.
  Vec3 held = r.obj->transform().localPosition();
  w.frames(10);
  EXPECT_EQ(r.obj->transform().localPosition(), held);

  // Switching clips: the other clip's targets follow it; time scale 0 holds it.
  ASSERT_TRUE(r.anim->play("keys"));
  w.frames(31);
  w->setTimeScale(0.0f);
  w.frames(30);
  EXPECT_LT(distance(r.hand->transform().localPosition(), {1, 0, 0}), 1e-4f);
  EXPECT_NEAR(r.anim->time(), 0.5f, 1e-4f);
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

// The error is written once for each unknown clip, but the trace records every call, failed or
// not, with the result as its value. That gives one error line and three events.
TEST(Clip, PlayingAnUnlistedClipFailsWithOneErrorAndIsTraced) {
  AnimWorld w;
  test::AnimTrace trace;
  w->setTrace(&trace);
  Rig r(w);
  r.anim->clips = {"keys"};
  EXPECT_FALSE(r.anim->play("openSafe"));
  EXPECT_FALSE(r.anim->play("openSafe"));
  EXPECT_FALSE(r.anim->isPlaying());
  EXPECT_TRUE(r.anim->play("keys"));
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_NE(w.errors[0].find("Animation.play on \"Safe\": no clip \"openSafe\" in its list"), std::string::npos)
      << w.errors[0];
  ASSERT_EQ(trace.events.size(), 3u);
  EXPECT_EQ(trace.events[0].op, "clip");
  EXPECT_EQ(trace.events[0].object, "Safe");
  EXPECT_EQ(trace.events[0].name, "openSafe");
  EXPECT_EQ(trace.events[0].value, false);
  EXPECT_EQ(trace.events[2].name, "keys");
  EXPECT_EQ(trace.events[2].value, true);
  w->setTrace(nullptr);
}

TEST(Clip, ByNameFromAMessage) {
  AnimWorld w;
  Rig r(w);
  r.anim->clips = {"keys"};
  // The message carries the clip's name as its argument and takes effect at once, with no frame in
  // between.
  r.obj->sendMessage("Play", Arg::ofText("keys"));
  EXPECT_TRUE(r.anim->isPlaying("keys"));
  r.obj->sendMessage("Stop");
  EXPECT_FALSE(r.anim->isPlaying());
}

// The old woman is heard coming: her breathing and her steps, placed where
// she is, grow louder as she walks round the wall to the player.
#include <gtest/gtest.h>

#include "enemies/EnemyRig.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"

namespace zirna::test {
namespace {

TEST(ZirnaSound, HerBreathAndStepsGrowLouderAsSheComes) {
  EnemyRig rig;
  ZirnaAI* z = rig.ai("Zirna");
  ASSERT_NE(z, nullptr);
  // The cast is unchecked, so it relies on the rig's world running the recording backend.
  auto& rec = static_cast<RecordingAudioBackend&>(rig.world->system<AudioSystem>()->backend());
  GameObject* breath = rig.world->findObject("Zirna/Breath");
  ASSERT_NE(breath, nullptr);
  const AudioClip* breathClip = breath->getComponent<AudioSource>()->clip.get();
  ASSERT_NE(breathClip, nullptr);

  rig.frames(2);
  const VoiceParams* p = rec.playingParams(*breathClip);
  ASSERT_NE(p, nullptr) << "she breathes from the start";
  EXPECT_TRUE(p->spatial);
  // The gain is copied out as a number because p is looked up again after the walk.
  const float farBreath = rec.heard(*p).gain;

  // Starts numbered from here on belong to the walk, so the loop below leaves out earlier ones.
  const uint64_t before = rec.startCount();
  ASSERT_TRUE(rig.untilArrived(z));
  p = rec.playingParams(*breathClip);
  ASSERT_NE(p, nullptr);
  const float nearBreath = rec.heard(*p).gain;
  EXPECT_GT(nearBreath, 3.0f * farBreath) << "far " << farBreath << " near " << nearBreath;

  std::vector<float> steps;
  // Any spatial start with a clip other than her breathing counts as a step, kept in starting
  // order.
  for (uint64_t i = before; i < rec.startCount(); ++i)
    if (const auto* s = rec.start(i); s && s->params.spatial && s->clip.get() != breathClip) steps.push_back(s->heard.gain);
  // This stops the test before front() and back() could touch an empty list.
  ASSERT_GE(steps.size(), 6u) << "she is heard walking";
  // With a first step at 0.1, the last must exceed 0.2.
  EXPECT_GT(steps.back(), 2.0f * steps.front()) << "first " << steps.front() << " last " << steps.back();
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

}  // namespace
}  // namespace zirna::test

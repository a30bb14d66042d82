// Sound captions add no allocation to the in-game screen's frame once the
// line is up: the old woman's breath and steps keeping it, the line fading
// with her distance. The same frames are counted with captions off and on.
#include <gtest/gtest.h>

#include "interaction/InteractRig.h"
#include "interaction/SoundCaptions.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace zirna::test {
uint64_t allocationsSoFar();
}

namespace {

using namespace zirna;
using namespace zirna::test;

// Allocations over two seconds of her behind the player, after two to settle.
uint64_t allocationsWithCaptions(bool on, std::string& shown) {
  InteractRig rig;
  rig.prefs->setInt("soundCaptions", on ? 1 : 0);
  rig.state->ray = false;
  rig.frames(2);
  const Transform& cam = rig.camera->transform();
  GameObject* her = rig.world->createObject("Her");
  AudioSource* breath = her->addComponent<AudioSource>();
  breath->spatial = true;
  breath->loop = true;
  breath->clip = rig.world->system<AudioSystem>()->clip("breath");
  breath->play();
  GameObject* feet = rig.world->createObject("Feet", her);
  AudioSource* steps = feet->addComponent<AudioSource>();
  steps->spatial = true;
  steps->caption = "steps";
  const AudioClipRef step = rig.world->system<AudioSystem>()->clip("step1");
  auto frame = [&](int i) {
    her->transform().setPosition(cam.position() - cam.forward() * (4.0f + static_cast<float>(i % 30) * 0.1f));
    if (i % 20 == 0) steps->playOneShot(step);
    rig.frames(1);
  };
  // The breath takes the line first, the steps a second later: each text
  // is made once, when the line changes.
  for (int i = 0; i < 120; ++i) frame(i);
  shown = rig.world->findFirst<SoundCaptions>()->line->text();
  rig.trace.events.reserve(rig.trace.events.size() + 1000);
  const uint64_t before = allocationsSoFar();
  for (int i = 120; i < 240; ++i) frame(i);
  return allocationsSoFar() - before;
}

TEST(SoundCaptionFrame, TheLineUpAddsNoAllocationToTheFrame) {
  std::string off, on;
  const uint64_t without = allocationsWithCaptions(false, off);
  const uint64_t with = allocationsWithCaptions(true, on);
  EXPECT_EQ(off, "");
  EXPECT_EQ(on, "Footsteps (behind)");
  EXPECT_EQ(with, without);
}

}  // namespace

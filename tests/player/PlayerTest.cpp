// The player's state as the template builds it, and the invisibility toggle.
#include <gtest/gtest.h>

#include "player/PlayerRig.h"

using namespace zirna;
using test::PlayerRig;

namespace {

// Checks the flags of a freshly loaded player, then toggles invisibility by message and steps
// frames across the delay to see when attacks are allowed again.
TEST(Player, StartsAttackableAndVisible) {
  PlayerRig rig;
  rig.frames(1);
  EXPECT_TRUE(rig.state->canBeAttacked);
  EXPECT_TRUE(rig.state->ray);
  EXPECT_FALSE(rig.state->invisible);
  EXPECT_FALSE(rig.state->invincible);
  EXPECT_EQ(rig.state->hed.get(), rig.player->find("hed"));
  EXPECT_FALSE(rig.state->hed->activeSelf());
}

TEST(Player, InvisibleTwiceMakesThePlayerAttackableHalfASecondLater) {
  PlayerRig rig;
  rig.frames(1);
  rig.send("Invisible");
  EXPECT_TRUE(rig.state->invisible);
  EXPECT_FALSE(rig.state->canBeAttacked);
  rig.frames(30);
  EXPECT_FALSE(rig.state->canBeAttacked) << "invisible for as long as it lasts";

  rig.send("Invisible");
  EXPECT_FALSE(rig.state->invisible) << "followed again at once";
  EXPECT_FALSE(rig.state->canBeAttacked);
  // 29 frames fall just short of the half second and 31 just past it, so the delay is pinned to
  // within about a frame.
  rig.frames(29);  // 0.48 s
  EXPECT_FALSE(rig.state->canBeAttacked);
  rig.frames(2);  // 0.52 s
  EXPECT_TRUE(rig.state->canBeAttacked);
}

}  // namespace

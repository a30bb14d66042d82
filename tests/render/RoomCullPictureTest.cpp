// In a window: three rooms in a row, the camera in the first looking through
// a doorway into the second, the third behind a wall with its own lamps.
// Leaving out what lies in rooms not seen draws the same picture in fewer
// calls, and the third room's lamps cast no shadow maps.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/image/Image.h"
#include "render/GlRig.h"

using namespace zirna;
using namespace zirna::test;

TEST(RenderGl, RoomsNotSeenAreLeftOutAndThePictureStaysTheSame) {
  NEEDS_GL();
  std::string err;
  ASSERT_TRUE(rig.w->loadSceneNow("RoomCull", err)) << err;
  rig.w.render->setRoomCulling(false);
  const Image all = rig.picture();
  const RenderStats everything = rig.w.render->stats();
  rig.w.render->setRoomCulling(true);
  const Image culled = rig.picture();
  const RenderStats st = rig.w.render->stats();

  ASSERT_EQ(culled.width, all.width);
  int worst = 0;
  EXPECT_LE(channelsOff(all, culled, worst), 20) << "worst " << worst;
  // The figure in the second room shows through the doorway.
  const Rgb fig = at(culled, rig.pixel({2.1f, 1.0f, 6.0f}));
  EXPECT_GT(fig.r + fig.g + fig.b, 30) << fig;

  EXPECT_EQ(everything.roomsSeen, 0);
  EXPECT_EQ(everything.roomCulled, 0);
  EXPECT_EQ(st.roomsSeen, 2);
  // The third room's merged walls and things, its moving box and the statue's parts.
  EXPECT_GE(st.roomCulled, 4);
  EXPECT_LT(st.drawCalls - st.shadowDrawCalls, everything.drawCalls - everything.shadowDrawCalls);
  // Its spot and its point lamp: no maps, and what they would have cast is not drawn.
  EXPECT_EQ(st.shadowsSkipped, 2);
  EXPECT_EQ(everything.shadowMaps, 4);
  EXPECT_EQ(st.shadowMaps, 2);
  EXPECT_EQ(st.pointShadowMaps, 1);
  EXPECT_LT(st.shadowDrawCalls, everything.shadowDrawCalls);
  EXPECT_TRUE(rig.w.errors.empty()) << rig.w.errors[0];
}

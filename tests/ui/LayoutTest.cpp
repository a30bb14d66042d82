// Rectangles: anchors, pivots, sizes, scaling to the screen, the transform
// written to match, and which object a point hits.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"

using namespace zirna;
using zirna::test::UiWorld;

namespace {

struct Built {
  GameObject* canvas;
  Canvas* c;
};

// Leaves the reference size and the match of the canvas at their defaults. The expected numbers in
// these tests rest on a reference of 1920 x 1080, where a default world has scale 1 and units
// equal pixels.
Built makeCanvas(UiWorld& u, int sortOrder = 0, const char* name = "Canvas") {
  GameObject* o = u.w->createObject(name);
  o->addComponent<UiRect>();
  Canvas* c = o->addComponent<Canvas>();
  c->sortOrder = sortOrder;
  return {o, c};
}

// Children are drawn in the order they are made, so of two overlapping siblings the later one is
// on top; the hit test below depends on it. The fields are only stored here, and the tests run a
// frame before they read the screen rectangle.
UiRect* makeRect(UiWorld& u, GameObject* parent, const char* name, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  GameObject* o = u.w->createObject(name, parent);
  auto* r = o->addComponent<UiRect>();
  r->anchorMin = aMin;
  r->anchorMax = aMax;
  r->pivot = pivot;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return r;
}

void expectRect(const ScreenRect& r, Vec2 min, Vec2 max, const char* what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3) << what;
  EXPECT_NEAR(r.max.x, max.x, 1e-3) << what;
  EXPECT_NEAR(r.max.y, max.y, 1e-3) << what;
}

// The size is the span of the anchors plus the size field; the pivot of the result stands at the
// same fraction of that span, moved by the position. For the rectangle stretched across with its
// pivot at the foot: the width is 1920 - 100 = 1820, centred on 960, so x runs from 50 to 1870; y
// starts at 540 + 10 = 550 and ends 60 higher at 610. The origin is the bottom left of the screen
// and y goes up.
struct RectCase {
  const char* what;
  Vec2 aMin, aMax, pivot, pos, size;
  Vec2 min, max;  // on a 1920 x 1080 screen (scale 1)
};

const RectCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {910, 515}, {1010, 565}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
    {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1810, 1010}, {1910, 1060}},
    {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10}, {1900, 1070}},
    {"stretched across, pivot at the foot", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {-100, 60}, {50, 550}, {1870, 610}},
    {"pivot top-left on the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {960, 490}, {1060, 540}},
};

TEST(UiLayout, AnchorsPivotsAndSizesPlaceRectangles) {
  UiWorld u;
  Built b = makeCanvas(u);
  std::vector<UiRect*> rects;
  for (const RectCase& c : kCases) rects.push_back(makeRect(u, b.canvas, c.what, c.aMin, c.aMax, c.pivot, c.pos, c.size));
  u.frame();
  for (size_t i = 0; i < rects.size(); ++i) {
    expectRect(rects[i]->screenRect(), kCases[i].min, kCases[i].max, kCases[i].what);
    // The transform stands on the pivot, in screen pixels.
    const RectCase& c = kCases[i];
    // With the pivot at the top left (0, 1), the box from (960, 490) to (1060, 540) gives (960,
    // 540), the middle of the screen, where its anchors are.
    const Vec2 pivotPx = c.min + (c.max - c.min) * c.pivot;
    EXPECT_NEAR(rects[i]->transform().position().x, pivotPx.x, 1e-3) << c.what;
    EXPECT_NEAR(rects[i]->transform().position().y, pivotPx.y, 1e-3) << c.what;
  }
}

TEST(UiLayout, CanvasScalesFromItsReferenceToOtherScreens) {
  struct Screen {
    int w, h;
    float match;
    // The ratios to the reference are blended as powers: (w / 1920)^(1 - match) * (h /
    // 1080)^match. For 2400 x 1080 they are 1.25 and 1, so a match of 0.5 gives the square root of
    // 1.25, about 1.118, and not the plain average of 1.125.
    float scale;
  };
  const Screen screens[] = {
      {1920, 1080, 0.5f, 1.0f},
      {1280, 720, 0.5f, 2.0f / 3.0f},
      {2400, 1080, 0.0f, 1.25f},                    // by width
      {2400, 1080, 1.0f, 1.0f},                     // by height
      {2400, 1080, 0.5f, std::sqrt(1.25f)},         // between, on a log scale
  };
  for (const Screen& s : screens) {
    UiWorld u(s.w, s.h);
    Built b = makeCanvas(u);
    b.c->matchWidthOrHeight = s.match;
    UiRect* corner = makeRect(u, b.canvas, "corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50});
    UiRect* stretch = makeRect(u, b.canvas, "stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20});
    u.frame();
    const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) + " match " + math::formatFloat(s.match);
    EXPECT_NEAR(b.c->scale(), s.scale, 1e-5) << what;
    const float k = s.scale;
    const Vec2 scr(static_cast<float>(s.w), static_cast<float>(s.h));
    // Margins and sizes scale together, while the anchors stay on the real screen edges. The far
    // corner is 10 + 100 units in from the right and 20 + 50 down from the top, hence 110 and 70
    // times the scale.
    expectRect(corner->screenRect(), scr - Vec2(110, 70) * k, scr - Vec2(10, 20) * k, what.c_str());
    expectRect(stretch->screenRect(), Vec2(20, 10) * k, scr - Vec2(20, 10) * k, what.c_str());
    EXPECT_NEAR(corner->pixelScale().x, k, 1e-5);
  }
  // A changed screen size is picked up on the next frame.
  UiWorld u(1920, 1080);
  Built b = makeCanvas(u);
  UiRect* r = makeRect(u, b.canvas, "r", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {10, 10});
  u.frame();
  // Half the reference both ways gives scale 0.5: the corner at 100 moves to 50 and the 10 units
  // of size become 5 pixels.
  u.ui->setScreenSize(960, 540);
  u.frame();
  expectRect(r->screenRect(), {50, 50}, {55, 55}, "after resize");
}

TEST(UiLayout, ScaleOfAParentScalesItsChildrenAroundItsPivot) {
  UiWorld u;
  Built b = makeCanvas(u);
  UiRect* parent = makeRect(u, b.canvas, "parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  // The scale works on the transform and leaves the size field at 200. The parent grows to 400
  // around (960, 540); the child's offset of 50 becomes 100, which puts its centre at 1060, and
  // its 10 units become 20 pixels.
  parent->transform().setLocalScale({2, 2, 1});
  UiRect* child = makeRect(u, &parent->gameObject(), "child", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {10, 10});
  u.frame();
  expectRect(parent->screenRect(), {760, 340}, {1160, 740}, "parent");
  expectRect(child->screenRect(), {1050, 530}, {1070, 550}, "child");
  EXPECT_NEAR(child->transform().position().x, 1060, 1e-3);
}

TEST(UiLayout, MovingTheTransformFromCodeMovesTheRectangle) {
  // An image made to follow a finger writes screen pixels as its position.
  UiWorld u;
  u.load("UiBasic");
  u.frame();
  GameObject* knob = u.obj("Canvas/Stick/Knob");
  EXPECT_NEAR(knob->transform().position().x, 250, 1e-3);
  EXPECT_NEAR(knob->transform().position().y, 250, 1e-3);
  // The next frame has to notice that the transform was moved and turn that back into an anchored
  // position: (300, 260) less the resting place (250, 250) is (50, 10). If it did not, the layout
  // would put the knob back where it was.
  knob->transform().setPosition({300, 260, knob->transform().position().z});
  u.frame();
  const ScreenRect r = u.rect("Canvas/Stick/Knob");
  EXPECT_NEAR(r.center().x, 300, 1e-3);
  EXPECT_NEAR(r.center().y, 260, 1e-3);
  EXPECT_NEAR(knob->getComponent<UiRect>()->anchoredPosition.x, 50, 1e-3);
  EXPECT_NEAR(knob->getComponent<UiRect>()->anchoredPosition.y, 10, 1e-3);
  // And the layout keeps it there afterwards.
  u.frame(2);
  EXPECT_NEAR(u.centre("Canvas/Stick/Knob").x, 300, 1e-3);
}

TEST(UiLayout, RectanglesAreReadyBeforeTheFirstFrame) {
  // Start-up code (a touch zone caching its rectangle) runs before the UI's first update.
  UiWorld u;
  u.load("UiBasic");
  const ScreenRect r = u.rect("Canvas/Play");
  EXPECT_NEAR(r.min.x, 760, 1e-3);
  EXPECT_NEAR(r.max.y, 800, 1e-3);
  // The two points differ only in x, one pixel to either side of the left edge at 760.
  EXPECT_TRUE(u.get<UiRect>("Canvas/Play")->containsScreenPoint({761, 681}));
  EXPECT_FALSE(u.get<UiRect>("Canvas/Play")->containsScreenPoint({759, 681}));
}

TEST(UiLayout, HitTestFindsTheTopMostTarget) {
  UiWorld u;
  Built low = makeCanvas(u, 0, "Low");
  UiRect* a = makeRect(u, low.canvas, "A", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  auto* ia = a->gameObject().addComponent<UiImage>();
  UiRect* b = makeRect(u, low.canvas, "B", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {200, 200});
  auto* ib = b->gameObject().addComponent<UiImage>();
  u.frame();
  // A covers x from 860 to 1060 and B from 910 to 1110, so 1000 lies in both and 880 in A alone.
  const Vec2 overlap(1000, 540), onlyA(880, 540), nowhere(10, 10);
  EXPECT_EQ(u.ui->hitTest(overlap), &b->gameObject()) << "drawn later, on top";
  EXPECT_EQ(u.ui->hitTest(onlyA), &a->gameObject());
  EXPECT_EQ(u.ui->hitTest(nowhere), nullptr);
  // This flag and the active state count in the very next hit test, with no frame between; the
  // changes of sort order further down are followed by a frame.
  ib->raycastTarget = false;
  EXPECT_EQ(u.ui->hitTest(overlap), &a->gameObject()) << "not a raycast target: passes through";
  ib->raycastTarget = true;
  b->gameObject().setActive(false);
  EXPECT_EQ(u.ui->hitTest(overlap), &a->gameObject()) << "hidden: passes through";
  b->gameObject().setActive(true);
  // A canvas of a higher sort order is over the other, whatever the creation order.
  Built high = makeCanvas(u, 5, "High");
  UiRect* top = makeRect(u, high.canvas, "Top", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  top->gameObject().addComponent<UiImage>();
  // Top covers the overlap as well and was made last, so B can be hit there only because its
  // canvas now has 10 against 5. Back at 0 the result turns round.
  low.c->sortOrder = 10;
  u.frame();
  EXPECT_EQ(u.ui->hitTest(overlap), &b->gameObject());
  low.c->sortOrder = 0;
  u.frame();
  EXPECT_EQ(u.ui->hitTest(overlap), &top->gameObject());
  // Draw order follows: the top canvas's quad comes last.
  ASSERT_FALSE(u.ui->drawList().quads.empty());
  // The left edge tells whose quad it is: Top begins at 960 - 200 = 760, A at 860 and B at 910.
  EXPECT_NEAR(u.ui->drawList().quads.back().min.x, 760, 1e-3);
  (void)ia;
}

}  // namespace

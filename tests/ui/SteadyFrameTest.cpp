// A steady frame of the user interface allocates nothing: laid out, fingers
// on the joystick and the look pad, a fade running, labels drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "UiTestKit.h"
#include "platform/ui/UiImage.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}

namespace zirna::test {
// Allocations made in this test program so far (for the other steady-frame tests).
uint64_t allocationsSoFar() { return gAllocations.load(); }
}  // namespace zirna::test

void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace zirna;
using zirna::test::UiWorld;

namespace {

TEST(UiSteadyFrame, AllocatesNothing) {
  const uint64_t atStart = gAllocations.load();
  UiWorld u;
  u.load("UiBasic");
  ASSERT_GT(gAllocations.load(), atStart) << "the counter counts";
  const Vec2 stick = u.centre("Canvas/Stick"), look(1500, 600);
  u.down(1, stick);
  u.down(2, look);
  auto* blood = u.get<UiImage>("Canvas/Blood");
  auto frameWithFingers = [&](int i) {
    u.input.beginFrame();
    const float a = static_cast<float>(i % 40) * 3.0f;
    u.touch(1, stick + Vec2(a, 40.0f - a), TouchPhase::Moved);
    u.touch(2, look + Vec2(0.0f, a), TouchPhase::Moved);
    u->step(1.0 / 60.0);
  };
  for (int i = 0; i < 20; ++i) frameWithFingers(i);  // first frames rasterise glyphs and grow lists
  blood->crossFadeAlpha(0.0f, 10.0f);
  const uint64_t before = gAllocations.load();
  for (int i = 0; i < 120; ++i) frameWithFingers(i);
  const uint64_t made = gAllocations.load() - before;
  EXPECT_EQ(made, 0u);
  EXPECT_GT(u.ui->drawList().quads.size(), 10u);
  EXPECT_NE(u.input.axis(Name("Horizontal")), 0.0f);
}

}  // namespace

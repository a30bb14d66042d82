// Cost of the user interface's frame: a canvas of buttons with labels, the
// joystick and the look pad held by two moving fingers, a fade running;
// and the cost of a label whose text changes every frame. Steady-state
// frames should allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocCounter.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/LookPad.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

using namespace zirna;

namespace {

// A World with only the user interface in it, driven by touches the benchmark writes itself. The
// ui, overlay and counter pointers refer to things the World owns, so they are valid only as long
// as it is.
struct Setup {
  ClassRegistry registry;
  std::unique_ptr<World> world;
  Input input;
  UiSystem* ui = nullptr;
  UiImage* overlay = nullptr;
  Text* counter = nullptr;

  // Creates an object under the parent and sets its layout in one go. Callers that fill the parent
  // pass anchors 0 and 1 with a zero size; those that want a fixed size pass equal anchors and the
  // size itself.
  UiRect* rect(GameObject* parent, const std::string& name, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size) {
    GameObject* o = world->createObject(name, parent);
    auto* r = o->addComponent<UiRect>();
    r->anchorMin = aMin;
    r->anchorMax = aMax;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
  }

  explicit Setup(int buttons) {
    registerUiClasses(registry);
    registry.finalize();
    world = std::make_unique<World>(registry, WorldOptions{ZIRNA_ASSET_DIR, 1});
    world->setLogOutput([](bool, const std::string&) {});
    // The World gets a pointer to this object's own input, so the touches written in frame() are
    // what the next step sees.
    world->provide<Input>(&input);
    ui = static_cast<UiSystem*>(&world->addSystem(std::make_unique<UiSystem>(*world)));
    ui->setScreenSize(1920, 1080);
    GameObject* canvas = world->createObject("Canvas");
    canvas->addComponent<UiRect>();
    canvas->addComponent<Canvas>();
    // Anchored from the middle to the right edge, so the second finger, at x 1500 of 1920, falls
    // on it, while the first is put down at the stick's own 250, 250.
    rect(canvas, "Look", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject().addComponent<LookPad>();
    UiRect* stick = rect(canvas, "Stick", {0, 0}, {0, 0}, {250, 250}, {300, 300});
    stick->gameObject().addComponent<UiImage>();
    stick->gameObject().addComponent<Joystick>();
    for (int i = 0; i < buttons; ++i) {
      // Six columns 160 apart and rows 70 apart, which leaves 10 units between buttons of 150 by
      // 60. Button 13 is in column 1, row 2, at -240, -160. The divisions must stay in integers
      // for this to work.
      UiRect* b = rect(canvas, "Button" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f},
                       {static_cast<float>((i % 6) * 160 - 400), static_cast<float>((i / 6) * 70 - 300)}, {150, 60});
      b->gameObject().addComponent<UiImage>();
      b->gameObject().addComponent<Button>();
      UiRect* l = rect(&b->gameObject(), "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
      auto* t = l->gameObject().addComponent<Text>();
      t->setTextSilently("Button " + std::to_string(i));
      t->fontSize = 28;
      t->alignment = TextAlign::MiddleCenter;
    }
    UiRect* c = rect(canvas, "Counter", {0, 1}, {0, 1}, {120, -30}, {200, 40});
    counter = c->gameObject().addComponent<Text>();
    counter->fontSize = 24;
    UiRect* o = rect(canvas, "Overlay", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    overlay = o->gameObject().addComponent<UiImage>();
    // The overlay covers the whole canvas and is added last, so as a touch target it would lie
    // over the stick, the look pad and the buttons.
    overlay->raycastTarget = false;
    // Each finger is put down once, here. frame() then reports only moves under the same ids, 1
    // and 2, and never lifts them.
    input.setTouch({1, {250, 250}, {0, 0}, TouchPhase::Began});
    input.setTouch({2, {1500, 600}, {0, 0}, TouchPhase::Began});
    frame(0);
    // These frames run before any measurement, so first-time work such as layout and buffer growth
    // is largely over when the counting starts.
    for (int i = 0; i < 30; ++i) frame(i);
  }

  void frame(int i) {
    input.beginFrame();
    // Runs from 0 to 117 in steps of 3 and then jumps back to 0, so both fingers are somewhere new
    // in every frame. Frame 45 gives 15.
    const float a = static_cast<float>(i % 40) * 3.0f;
    input.setTouch({1, Vec2(250 + a, 250), {0, 0}, TouchPhase::Moved});
    input.setTouch({2, Vec2(1500, 600 + a), {0, 0}, TouchPhase::Moved});
    world->step(1.0 / 60.0);
  }
};

void BM_UiFrame(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  // The duration is so long that the fade cannot end during the run: at 1/60 a frame it would take
  // 60 million frames. Every timed frame therefore includes a running fade.
  s.overlay->crossFadeAlpha(0.0f, 1e6f);
  int i = 0;
  const uint64_t before = bench::allocations();
  for (auto _ : state) s.frame(i++);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations()));
  // Read after the loop, so this is the size of the last frame's draw list.
  state.counters["quads"] = static_cast<double>(s.ui->drawList().quads.size());
}
// 250 buttons with their labels: 500 laid-out, drawn elements.
BENCHMARK(BM_UiFrame)->Arg(12)->Arg(48)->Arg(250);

// A label counting up: its layout is built again every frame.
void BM_UiChangingLabel(benchmark::State& state) {
  // The same canvas as the smallest BM_UiFrame case, but with no fade started.
  Setup s(12);
  int i = 0;
  for (auto _ : state) {
    // Set before the frame so that the step works on the new text. The number differs each time,
    // so the previous layout can't be used again.
    s.counter->setText(std::to_string(i));
    s.frame(i++);
  }
}
BENCHMARK(BM_UiChangingLabel);

}  // namespace

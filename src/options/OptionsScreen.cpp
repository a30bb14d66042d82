/*
 * Turns two input axes and a few keys into focus moves, steps and presses on the listed items.
 * Each frame the axes pass through a shared edge and repeat filter, then the close key is tried,
 * and only after that do the focus and the focused control react. Two frame stamps, for opening
 * and for closing by key, settle whether the close key belongs to this screen. Enabling clears the
 * held directions but keeps the focus, which Open sets back to the first item.
 */
#include "options/OptionsScreen.h"

#include "options/GameOptions.h"
#include "options/OptionControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Button.h"

namespace zirna {

namespace {
const Name kHorizontal{Input::kAxisHorizontal};
const Name kVertical{Input::kAxisVertical};
const Name kReturn{Input::kKeyReturn};
const Name kSpace{"Space"};
const Name kClose{"Y"};  // Escape and the gamepad's Start
constexpr float kDeflection = 0.5f;  // how far a stick must lean to count
}  // namespace

void OptionsScreen::onEnable() {
  heldV_ = heldH_ = 0;
  heldVFor_ = heldHFor_ = 0.0f;
  openedFrame_ = world().time().frameCount();
  showMarks();
}

void OptionsScreen::Open() {
  focus = 0;
  if (!gameObject().activeSelf()) gameObject().setActive(true);
  // Needed for a screen that was already active, where no onEnable runs to move the marks.
  showMarks();
}

void OptionsScreen::Close() {
  if (gameObject().activeSelf()) gameObject().setActive(false);
}

void OptionsScreen::ResetAll() {
  if (GameOptions* options = GameOptions::find(world())) options->reset();
}

void OptionsScreen::Focus(int index) {
  if (items.empty()) return;
  focus = index < 0 ? 0 : (index >= static_cast<int>(items.size()) ? static_cast<int>(items.size()) - 1 : index);
  showMarks();
}

bool OptionsScreen::takesCloseKey() const {
  const uint64_t frame = world().time().frameCount();
  // Tested first because closing has already made the screen inactive, so the test below would
  // fail later in the same frame.
  if (closedByKeyFrame_ == frame) return true;
  return isActiveAndEnabled() && openedFrame_ != frame && !items.empty();
}

int OptionsScreen::direction(float value, int& held, float& heldFor, float dt) const {
  const int now = value > kDeflection ? 1 : (value < -kDeflection ? -1 : 0);
  // Swinging straight from one side to the other counts as a new press: it steps at once and
  // restarts the delay.
  if (now != held) {
    held = now;
    heldFor = 0.0f;
    return now;
  }
  if (now == 0) return 0;
  const float before = heldFor;
  heldFor += dt;
  // A step when the hold passes the delay, then one each interval after it.
  if (heldFor < repeatDelay) return 0;
  if (before < repeatDelay) return now;
  // Compares whole intervals before and after this frame: with a delay of 0.4 and an interval of
  // 0.1, a hold growing from 0.48 to 0.52 s goes from 0 to 1 and steps. A long frame that crosses
  // several intervals still gives one step.
  const int stepsBefore = static_cast<int>((before - repeatDelay) / repeatEvery);
  const int stepsNow = static_cast<int>((heldFor - repeatDelay) / repeatEvery);
  return stepsNow > stepsBefore ? now : 0;
}

void OptionsScreen::onUpdate() {
  const Input* input = world().service<Input>();
  if (!input || items.empty()) return;
  const float dt = world().time().unscaledDeltaTime();
  // Up is positive on the axis; the list runs downwards.
  const int v = direction(input->axis(kVertical), heldV_, heldVFor_, dt);
  const int h = direction(input->axis(kHorizontal), heldH_, heldHFor_, dt);
  // The axes are read before this return so that a direction already held on opening is recorded
  // as held; it then waits for the repeat delay instead of moving the focus at once.
  if (openedFrame_ == world().time().frameCount()) return;
  if (input->keyDown(kClose)) {
    closedByKeyFrame_ = world().time().frameCount();
    Close();
    return;
  }
  if (v != 0) moveFocus(-v);
  if (h != 0) {
    GameObject* item = items[static_cast<size_t>(focus)].get();
    if (OptionControl* c = item ? item->getComponent<OptionControl>() : nullptr) c->step(h);
  }
  if (input->keyDown(kReturn) || input->keyDown(kSpace)) activateFocused();
}

void OptionsScreen::moveFocus(int by) {
  const int n = static_cast<int>(items.size());
  int next = focus;
  // Skips items hidden or not usable now; stops at the ends.
  for (int i = focus + by; i >= 0 && i < n; i += by) {
    GameObject* item = items[static_cast<size_t>(i)].get();
    if (item && item->activeInHierarchy()) {
      next = i;
      break;
    }
  }
  Focus(next);
}

void OptionsScreen::activateFocused() {
  GameObject* item = items[static_cast<size_t>(focus)].get();
  if (!item) return;
  // A toggle takes the press and ends it here; a slider's activate returns false, so the press
  // goes on to a Button on the same object, if there is one.
  if (OptionControl* c = item->getComponent<OptionControl>(); c && c->activate()) return;
  if (Button* b = item->getComponent<Button>()) b->click();
}

void OptionsScreen::showMarks() {
  for (size_t i = 0; i < marks.size(); ++i) {
    GameObject* mark = marks[i].get();
    const bool on = static_cast<int>(i) == focus;
    // Marks pair with items by index, and one already in the right state is left alone.
    if (mark && mark->activeSelf() != on) mark->setActive(on);
  }
}

void OptionsScreen::registerClass(ClassRegistry& r) {
  r.add<OptionsScreen>("OptionsScreen")
      .field("items", &OptionsScreen::items)
      .field("marks", &OptionsScreen::marks)
      .field("focus", &OptionsScreen::focus)
      .field("repeatDelay", &OptionsScreen::repeatDelay)
      .field("repeatEvery", &OptionsScreen::repeatEvery)
      .op<&OptionsScreen::Open>("Open")
      .op<&OptionsScreen::Close>("Close")
      .op<&OptionsScreen::ResetAll>("ResetAll")
      .op<&OptionsScreen::Focus>("Focus");
}

}  // namespace zirna

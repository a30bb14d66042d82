/*
 * Counts frames and real time while shown, and writes their quotient to the Text on the same
 * object whenever the interval is full.
 */
#include "platform/ui/FrameRateLabel.h"

#include <cstdio>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Text.h"

namespace zirna {

void FrameRateLabel::onStart() {
  label_ = Ref<Text>(getComponent<Text>());
  if (!label_.get())
    world().componentError(*this, "the object has no Text to show the rate in");
  apply();
}

// Counting restarts on each toggle, so time spent hidden never enters an average.
void FrameRateLabel::apply() {
  if (Text* t = label_.get()) t->setEnabled(shown);
  frames_ = 0;
  elapsed_ = 0.0;
}

void FrameRateLabel::onUpdate() {
  // Checked before the `shown` test, or a hidden label could never be brought back.
  if (Input* in = world().service<Input>(); in && in->keyDown(toggleKey)) {
    shown = !shown;
    apply();
  }
  if (!shown) return;
  ++frames_;
  elapsed_ += world().time().unscaledDeltaTime();
  // Thirty frames of 1/60 s may sum to slightly under 0.5; the tolerance avoids waiting for a
  // 31st. The second test prevents a division by zero when the interval is 0 and no time has
  // passed.
  if (elapsed_ + 1e-6 < interval || elapsed_ <= 0.0) return;  // frame times add up in floats
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(frames_) / elapsed_);
  if (Text* t = label_.get()) t->setText(buf);
  frames_ = 0;
  elapsed_ = 0.0;
}

void FrameRateLabel::registerClass(ClassRegistry& r) {
  r.add<FrameRateLabel>("FrameRateLabel")
      .field("toggleKey", &FrameRateLabel::toggleKey)
      .field("shown", &FrameRateLabel::shown)
      .field("interval", &FrameRateLabel::interval);
}

}  // namespace zirna

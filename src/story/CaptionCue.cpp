/*
 * Waits out the delay, then hands the caption key to the scene's UI, or reports an error on this
 * component when there is none.
 */
#include "story/CaptionCue.h"

#include "interaction/UI.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

Seq CaptionCue::Cue() {
  // A zero or negative delay adds no wait.
  if (delay > 0.0f) co_await waitSeconds(delay);
  UI* ui = world().findFirst<UI>();
  if (!ui) {
    world().componentError(*this, "no UI in the scene for the caption \"" +
                     key + "\"");
    co_return;
  }
  ui->Caption(key);
}

void CaptionCue::registerClass(ClassRegistry& r) {
  r.add<CaptionCue>("CaptionCue")
      .field("key", &CaptionCue::key)
      .field("delay", &CaptionCue::delay)
      .op<&CaptionCue::Cue>("Cue");
}

}  // namespace zirna

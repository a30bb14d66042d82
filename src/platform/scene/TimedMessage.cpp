/*
 * Starts Send as a sequence when the component starts, and offers it as an operation too.
 */
#include "platform/scene/TimedMessage.h"

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void TimedMessage::onStart() { startSequence(Send(), Name("Send")); }

Seq TimedMessage::Send() {
  co_await waitSeconds(delay);
  // The target is read after the wait, so one set during the delay still counts.
  GameObject& to = target ? *target : gameObject();
  world().sendMessage(to, Name(message));
}

void TimedMessage::registerClass(ClassRegistry& r) {
  r.add<TimedMessage>("TimedMessage")
      .field("target", &TimedMessage::target)
      .field("message", &TimedMessage::message)
      .field("delay", &TimedMessage::delay)
      .op<&TimedMessage::Send>("Send");
}

}  // namespace zirna

/*
 * Sends one message to GO on entry and another on exit. The handlers use the names interned by
 * onStart, so changing the text fields afterwards has no effect, while destroy and NoExitMSG are
 * read at each crossing.
 */
#include "story/TriggerMessage.h"

#include "frame/Vocabulary.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void TriggerMessage::onStart() {
  if (!GO) GO = Ref<GameObject>(world().findObject(vocab::kObjManager));
  // A volume that is destroyed on entry, or has no leave message, sends nothing on exit.
  if (MessageLeave.empty() || destroy) NoExitMSG = true;
  tag_ = Name(TagName);
  enter_ = Name(Message);
  leave_ = Name(MessageLeave);
}

void TriggerMessage::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag(tag_)) return;
  GO->sendMessage(enter_);
  if (destroy) world().destroy(&gameObject());
}

void TriggerMessage::onTriggerExit(Collider& other) {
  if (NoExitMSG || !other.gameObject().compareTag(tag_)) return;
  GO->sendMessage(leave_);
}

void TriggerMessage::registerClass(ClassRegistry& r) {
  r.add<TriggerMessage>("TriggerMessage")
      .field("TagName", &TriggerMessage::TagName)
      .field("Message", &TriggerMessage::Message)
      .field("MessageLeave", &TriggerMessage::MessageLeave)
      .field("GO", &TriggerMessage::GO)
      .field("destroy", &TriggerMessage::destroy)
      .field("NoExitMSG", &TriggerMessage::NoExitMSG);
}

}  // namespace zirna

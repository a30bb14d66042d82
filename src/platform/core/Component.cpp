/*
 * Passes a component's requests on to its game object, the world and the world's scheduler.
 * Operations given by name are first looked up in the class table, and an unknown name is logged
 * and goes no further. The world, object and class pointers are followed unchecked, so they must
 * be set before these calls.
 */
#include "platform/core/Component.h"

#include "platform/core/World.h"

namespace zirna {

Transform& Component::transform() const { return go_->transform(); }
const std::string& Component::name() const { return go_->name(); }
const std::string& Component::className() const { return class_->name; }

void Component::setEnabled(bool on) { world().setComponentEnabled(*this, on); }

SeqHandle Component::startSequence(Seq seq, Name name) { return world().scheduler().start(*this, std::move(seq), name); }

SeqHandle Component::startSequence(Name op, const Arg& arg) {
  const OpInfo* o = class_->findOp(op);
  // An operation that exists but is not marked as a sequence is refused like a missing one.
  if (!o || !o->sequence) {
    world().logError("no sequence \"" + op.str() + "\" in " + world().describe(*this));
    return {};
  }
  world().callOp(*this, *o, arg);
  return {};
}

void Component::stopSequence(Name name) { world().scheduler().stopByName(*this, name); }
void Component::stopSequence(SeqHandle h) { world().scheduler().stop(h); }
void Component::stopAllSequences() { world().scheduler().stopAll(*this); }

void Component::invoke(Name op, float delay) {
  // Looking the name up now reports a wrong one at the call, not when the delay runs out.
  const OpInfo* o = class_->findOp(op);
  if (!o) {
    world().logError("no operation \"" + op.str() + "\" in " + className() + " to call on \"" + world().pathOf(go_) + "\"");
    return;
  }
  world().scheduler().invoke(*this, *o, delay);
}

void Component::invokeRepeating(Name op, float delay, float interval) {
  const OpInfo* o = class_->findOp(op);
  if (!o) {
    world().logError("no operation \"" + op.str() + "\" in " + className() + " to call on \"" + world().pathOf(go_) + "\"");
    return;
  }
  world().scheduler().invoke(*this, *o, delay, interval);
}

void Component::cancelInvoke() { world().scheduler().cancelInvoke(*this, Name()); }
void Component::cancelInvoke(Name op) { world().scheduler().cancelInvoke(*this, op); }
bool Component::isInvoking(Name op) const { return world().scheduler().isInvoking(*this, op); }

}  // namespace zirna

/*
 * Enters the component in the audio system's listener list while it is enabled and takes it out on
 * disable; without an audio system both do nothing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace zirna {

void AudioListener::onEnable() {
  if (auto* sys = world().system<AudioSystem>()) sys->addListener(*this);
}

void AudioListener::onDisable() {
  if (auto* sys = world().system<AudioSystem>()) sys->removeListener(*this);
}

void AudioListener::registerClass(ClassRegistry& r) { r.add<AudioListener>("AudioListener"); }

}  // namespace zirna

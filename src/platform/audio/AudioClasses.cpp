/*
 * Hands the registry to the audio components in turn, and each one adds itself through its own
 * registerClass; a further audio component needs its call here.
 */
#include "platform/audio/AudioClasses.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/ChildSounds.h"
#include "platform/audio/FootstepSurface.h"
#include "platform/audio/Footsteps.h"
#include "platform/audio/AudioSource.h"

namespace zirna {

void registerAudioClasses(ClassRegistry& r) {
  AudioSource::registerClass(r);
  AudioListener::registerClass(r);
  ChildSounds::registerClass(r);
  FootstepSurface::registerClass(r);
  Footsteps::registerClass(r);
}

}  // namespace zirna

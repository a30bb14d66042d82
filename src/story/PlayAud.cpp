/*
 * Looks up the audio source on its own object once, at creation, and registers the reference as a
 * field.
 */
#include "story/PlayAud.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void PlayAud::onCreate() { a = getComponent<AudioSource>(); }

void PlayAud::registerClass(ClassRegistry& r) { r.add<PlayAud>("PlayAud").field("a", &PlayAud::a); }

}  // namespace zirna

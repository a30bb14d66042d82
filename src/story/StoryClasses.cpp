/*
 * Enters the story level's component classes in the registry by calling each class's own
 * registerClass, so a class's fields stay listed beside its code; one resource, named by
 * kSoundBank, is added first.
 */
#include "story/StoryClasses.h"

#include "frame/Vocabulary.h"
#include "platform/reflect/ClassRegistry.h"
#include "story/AudClips.h"
#include "story/CaptionCue.h"
#include "story/DayLook.h"
#include "story/One.h"
#include "story/PlayAud.h"
#include "story/Skit.h"
#include "story/TriggerMessage.h"

namespace zirna {

void registerStoryClasses(ClassRegistry& registry) {
  registry.addDirectStartResource(vocab::kSoundBank);
  TriggerMessage::registerClass(registry);
  One::registerClass(registry);
  AudClips::registerClass(registry);
  Skit::registerClass(registry);
  PlayAud::registerClass(registry);
  CaptionCue::registerClass(registry);
  DayLook::registerClass(registry);
}

}  // namespace zirna

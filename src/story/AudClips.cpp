/*
 * Leaves one sound bank alive across scene loads. Each bank checks at its creation whether others
 * exist, removes the one found under the bare name, and marks itself as kept unless it was the one
 * removed. A bank created in the splash scene also sets up the screen rotation for the app.
 */
#include "story/AudClips.h"

#include <vector>

#include "frame/Vocabulary.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/services/AppServices.h"

namespace zirna {

void AudClips::onCreate() {
  std::vector<AudClips*> banks;
  world().findAll(banks, true);
  if (banks.size() > 1) {
    // The boot's bank is a copy of the template and carries a copy suffix,
    // so only a bank placed in a scene under the bare name goes.
    if (GameObject* placed = world().findObject(vocab::kSoundBank)) {
      world().destroy(placed);
      // A bank that has just destroyed itself must not go on to be kept; one that destroyed
      // another carries on.
      if (placed == &gameObject()) return;
    }
  }
  world().keep(gameObject());
  if (world().activeScene() == vocab::kSceneSplash) {
    if (auto* app = world().service<AppServices>()) {
      // Both portrait directions are ruled out before auto-rotation is turned on, so it has only
      // the others to choose from.
      app->setAutorotate(ScreenOrientation::Portrait, false);
      app->setAutorotate(ScreenOrientation::PortraitUpsideDown, false);
      app->setOrientation(ScreenOrientation::AutoRotation);
    }
  }
}

void AudClips::registerClass(ClassRegistry& r) {
  r.add<AudClips>("AudClips")
      .field("Dclips", &AudClips::Dclips)
      .field("where", &AudClips::where)
      .field("whereOrig", &AudClips::whereOrig)
      .field("doorOpen2", &AudClips::doorOpen2)
      .field("open", &AudClips::open)
      .field("close", &AudClips::close)
      .field("creep", &AudClips::creep)
      .field("theme", &AudClips::theme)
      .field("ahhh", &AudClips::ahhh)
      .field("tavikSong", &AudClips::tavikSong)
      .field("cantBelieve", &AudClips::cantBelieve)
      .field("ohHi", &AudClips::ohHi)
      .field("dasme", &AudClips::dasme)
      .field("violin", &AudClips::violin);
}

}  // namespace zirna

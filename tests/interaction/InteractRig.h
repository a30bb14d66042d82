#pragma once
// The player's world on tests/fixtures/scenes/Interact.json: the in-game
// screen from the game's template, and one lane per thing to interact
// with, each 2 units ahead of the player when he stands at the lane's x
// (items at 0 hammer, 2 safe key, 4 melon, 6 teddy; 8 the loose plank, 10
// the nailed one; 12 the broken step; 14 the jail door; 16 the safe; -4 a
// hinged cupboard; -8 a sliding drawer; -12 the night-event button; -16
// the suit lying in the world; a closet at 30).
#include <algorithm>
#include <memory>
#include <string>

#include "interaction/Item.h"
#include "interaction/UI.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Text.h"
#include "player/PlayerRig.h"
#include "story/One.h"

namespace zirna::test {

class InteractRig : public PlayerRig {
 public:
  explicit InteractRig(const std::string& language = "English", std::string dataDir = "",
                       const std::string& scene = "Interact")
      : PlayerRig(scene, std::move(dataDir)) {
    AppOptions o;
    o.language = language;
    o.headless = true;
    app = std::make_unique<AppServices>(*world, o);
    world->provide<AppServices>(app.get());
    ui = world->findFirst<UI>();
  }
  ~InteractRig() { world->provide<AppServices>(nullptr); }

  GameObject* obj(const char* name) const { return world->findObject(name); }
  Item* item(const char* name) const { return obj(name)->getComponent<Item>(); }
  One* one() const { return world->findFirst<One>(); }
  const std::string& caption() const { return ui->cc->text(); }
  std::string carried() const { return state->curItem ? state->curItem->gameObject().name() : std::string(); }

  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  // Stands in front of lane `x` and lets the scan see what is there.
  // Looks at nothing first, so the scan forgets the item it remembered.
  void face(float x, float z = 0.0f) {
    player->transform().setPosition(Vec3(x, 1.12f, -10.0f));
    body->setVelocity(Vec3(0.0f));
    frames(1);
    player->transform().setPosition(Vec3(x, 1.12f, z));
    body->setVelocity(Vec3(0.0f));
    frames(3);
  }
  // The interact key, as the on-screen button reports it.
  void interact() {
    press("G");
    frames(1);
  }
  void pickUp(float lane) {
    face(lane);
    interact();
  }
  int events(const char* ev, const char* op, const std::string& key, const std::string& value) const {
    return static_cast<int>(std::count_if(trace.events.begin(), trace.events.end(), [&](const Recorded& e) {
      return e.ev == ev && e.fields["op"] == op && e.fields.contains(key) && e.fields[key] == value;
    }));
  }

  std::unique_ptr<AppServices> app;
  UI* ui = nullptr;
};

}  // namespace zirna::test

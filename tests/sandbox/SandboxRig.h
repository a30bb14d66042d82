#pragma once
// The player's world (PlayerRig) on tests/fixtures/scenes/Sandbox.json: the
// sandbox commands and catalogue on "Sandbox" (ordinary templates under
// "Catalogue": Crate, NonTable, Chair; special ones under "VixObjects":
// Lamp, Door, NonBarrel), one teleport spot, the enemy and spider
// templates waiting under a moved, inactive "Templates", a bare panel with
// the five labels and six buttons, a hammer to carry, and four walls round
// the player's place at the origin, off until a case needs them.
#include <string>

#include "interaction/Item.h"
#include "interaction/ItemSpawner.h"
#include "platform/core/Transform.h"
#include "platform/services/InterstitialAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/PlayerRig.h"
#include "sandbox/ModMenu.h"
#include "sandbox/ModPanel.h"
#include "sandbox/PlayerMod.h"

namespace zirna::test {

// An ad network that only remembers the zones it was asked for.
class RecordingAdNetwork : public InterstitialAdNetwork {
 public:
  void configure(const std::string&, const AdAppOptions&, const std::vector<std::string>&) override {}
  void requestInterstitial(const std::string& zone, const AdOptions&) override { asked.push_back(zone); }
  void show(const AdRef&) override {}
  void setAppOptions(const AdAppOptions&) override {}
  std::vector<std::string> asked;
};

class SandboxRig : public PlayerRig {
 public:
  explicit SandboxRig(const std::string& scene = "Sandbox") : PlayerRig(scene) {
    frames(2);  // every component has had its first run
    menu = world->findFirst<ModMenu>();
    spawner = world->findFirst<ItemSpawner>();
    panel = world->findFirst<ModPanel>();
    pmod = world->findFirst<PlayerMod>();
    hammer_ = obj("Hammer")->getComponent<Item>();
  }

  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  GameObject* obj(const char* path) const { return world->findPath(path); }
  GameObject* created() const { return world->findObject("CREATEDITEMS"); }
  const std::string& text(const char* label) const {
    return obj((std::string("Panel/ModPanel/") + label).c_str())->getComponent<Text>()->text();
  }
  bool pressable(const char* button) const {
    return obj((std::string("Panel/ModPanel/") + button).c_str())->getComponent<Button>()->interactable();
  }
  void walls(bool n, bool s, bool e, bool w) {
    obj("WallN")->setActive(n);
    obj("WallS")->setActive(s);
    obj("WallE")->setActive(e);
    obj("WallW")->setActive(w);
    frames(1);
  }
  int countLogs(const std::string& line) const { return static_cast<int>(std::count(logs.begin(), logs.end(), line)); }
  Item* hammer() const { return hammer_.get(); }
  // The hammer taken into the hand.
  void carryHammer() {
    hammer()->Setup();
    frames(1);
  }

  ModMenu* menu = nullptr;
  ItemSpawner* spawner = nullptr;
  ModPanel* panel = nullptr;
  PlayerMod* pmod = nullptr;

 private:
  Ref<Item> hammer_;
};

}  // namespace zirna::test

#pragma once
// The player's world (PlayerRig) on a floor with a navigation mesh and a
// wall, with the enemy and ally from the game's Zirna template.
#include <string>

#include "enemies/ZirnaAI.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavAgent.h"
#include "player/PlayerRig.h"

namespace zirna::test {

class EnemyRig : public PlayerRig {
 public:
  explicit EnemyRig(const std::string& scene = "EnemyRoom") : PlayerRig(scene) {}

  ZirnaAI* ai(const char* name) const {
    GameObject* o = world->findObject(name);
    return o ? o->getComponent<ZirnaAI>() : nullptr;
  }
  // Strikes on the player: each one screams on "SFX".
  int playerHits() const { return static_cast<int>(trace.oneShots("SFX").size()); }
  // Game times at which the trigger `name` fired on the object at `path`.
  std::vector<double> triggers(const std::string& path, const char* name) const {
    std::vector<double> t;
    for (const Recorded& e : trace.events)
      if (e.ev == "anim" && e.fields["op"] == "trigger" && e.fields["object"] == path && e.fields["name"] == name &&
          e.fields["value"] == true)
        t.push_back(e.gameTime);
    return t;
  }
  static bool arrived(const ZirnaAI* z) { return z->nav->remainingDistance() <= z->nav->stoppingDistance; }
  // Frames until the enemy has seen herself arrive (she stands: "idle").
  bool untilArrived(ZirnaAI* z, int maxFrames = 900) {
    for (int i = 0; i < maxFrames; ++i) {
      frames(1);
      if (!z->spawnDelay && z->nav->hasPath() && z->anim->getBool(Name("idle"))) return true;
    }
    return false;
  }
};

}  // namespace zirna::test

#pragma once
// The sandbox's commands, bound to the buttons of the sandbox panel: spawn
// and remove enemies, allies and spiders beside the player, clone the
// carried item, teleport to a random spot, step the game speed, the
// player's speed and size, the size of the enemies spawned next and the
// field of view, fog on and off, and back to the menu. While the scene
// runs it also shows an in-game interstitial every 180 s (the first after
// 120 s of game time) when the network probe answers.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class Camera;
class ClassRegistry;
class FirstPersonController;
class ItemSpawner;
class ModPanel;
class Player;

class ModMenu : public Component {
 public:
  Ref<Player> p;
  Ref<Camera> cam;  // the scene's main camera
  Ref<ItemSpawner> iS;
  Ref<FirstPersonController> fp;
  std::vector<Ref<GameObject>> aZirnas;  // spawned allies, oldest first
  std::vector<Ref<GameObject>> zirnas;   // spawned enemies, oldest first; the allies read its count
  std::vector<Ref<GameObject>> teleSpots;
  std::vector<Ref<GameObject>> spiders;  // spawned spiders, oldest first
  std::vector<Ref<GameObject>> items;    // a group the scene names: released, they weigh 0.3
  Ref<GameObject> playerT_;
  Ref<GameObject> randomTeleSpot;
  Ref<ModPanel> mp;
  Ref<GameObject> origZirna;   // the first enemy spawned, while it exists
  Ref<GameObject> origSpider;
  Ref<GameObject> origAZirna;
  Ref<GameObject> zirna;       // copied for enemies and allies
  Ref<GameObject> spider;      // copied for spiders
  float nextZirnSize = 1.0f;   // size of the enemies and allies spawned from now on
  bool connected = false;      // the last probe's answer

  void onStart() override;  // Cache

  void Cache();
  // Probe, then the in-game interstitial if the network answered.
  void Ad_();
  void Check();
  // The probe: 80 characters (NULs past the body) on a status from 200 to
  // 298, the empty text on anything else.
  std::string GetHtmlFromUri(const std::string& resource);
  void Tele();
  void CloneItem();
  void GameSpeed(float incc);
  void MoveSpeed(float incc);
  void PlayerSize(float incc);
  void ZirnaSize(float incc);
  void FOV(float incc);
  void SpawnZirna();
  void SpawnSpider();
  void SpawnAZirna();
  void KillZirna();
  void KillSpider();
  void KillAZirna();
  void Fog();
  void NoFog();
  bool KSpiderInteractable();
  bool KZirnInteractable();
  bool KAZirnInteractable();
  void End_();

  static void registerClass(ClassRegistry& r);

 private:
  // An enemy or an ally beside the player; none when there was no room.
  GameObject* spawnCopy(Ref<GameObject>& orig, std::vector<Ref<GameObject>>& list);
  void setFog(bool on);
};

}  // namespace zirna

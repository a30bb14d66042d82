#pragma once
// The sandbox's object catalogue, on the same object as the sandbox
// commands. At the start it takes the ordinary templates under `items`
// (those whose name holds "Non" stay in the scene as they are) and the
// special ones under "VixObjects" out of the scene, hidden. A catalogue
// button copies one of them to the end of the placement line, where it
// hangs until the player releases or cancels it. Every copy the sandbox
// makes is recorded once in `clonez`, so the newest can be deleted again.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class Player;
class PlayerMod;

class ItemSpawner : public Component {
 public:
  Ref<GameObject> items;                // parent of the ordinary templates
  Ref<GameObject> createdOBJS;          // "CREATEDITEMS", where placed objects go
  std::vector<Ref<GameObject>> clonez;  // every recorded copy, oldest first, once each
  int itemAmt = 0;
  std::vector<Ref<GameObject>> Spots;
  std::vector<Ref<GameObject>> Objects;     // the ordinary templates, in child order
  std::vector<Ref<GameObject>> VixObjects;  // the special templates, in child order
  Ref<Player> p;
  Ref<PlayerMod> pm;

  void onStart() override;  // ModConfig

  void ModConfig();
  // A copy of ordinary template `i` held at the placement point; it keeps
  // the engine's copy name.
  void Spawn(int i);
  // A copy of special template `i` held at the placement point, named
  // exactly as its template; a "Lamp" stands upright in the world.
  void SpawnVix(int i);
  // Records `gg` as a copy unless it is recorded already.
  void AddClone(GameObject* gg);
  // The newest recorded copy is forgotten and destroyed (if it still exists).
  void DeleteCloneItem();

  static void registerClass(ClassRegistry& r);

 private:
  // The copy taken into placement: shown on the line, held at the spot.
  GameObject* holdCopy(GameObject& tmpl);
};

}  // namespace zirna

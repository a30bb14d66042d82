#pragma once
// The reduced sandbox scene: a few props dropped at the spot "spott", the
// walls' collision switched off and on, the sandbox panel opened with the
// key Y, and an in-game interstitial every 100 s (the first after 30 s),
// asked for without probing the network.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class MeshCollider;

class lol : public Component {
 public:
  Ref<GameObject> hammer;  // prop 1
  Ref<GameObject> book;    // prop 2
  Ref<GameObject> melon;   // prop 3, dropped at a tenth of the spot's size
  Ref<GameObject> trap;    // prop 5
  Ref<GameObject> teddy;   // prop 4
  Ref<GameObject> modPanel;
  Ref<GameObject> spot;                  // "spott"
  std::vector<Ref<MeshCollider>> meshes;  // the walls: every mesh collider at the start
  int mesh_ = 0;                          // 1 while the walls let everything through

  void onStart() override;
  void onUpdate() override;  // Y opens the panel

  void Adz();
  void Walls();
  // Drops one prop (1 to 5) at the spot; any other number does nothing.
  void Spawn(int i);

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

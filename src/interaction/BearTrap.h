#pragma once
// A bear trap lying on the floor. It snaps shut on the first thing of
// interest that enters its trigger volume: the player (tag `ttag`), who is
// then caught until he frees himself (the player's side owns the trap from
// then on), or an item (tag `itag`), which springs it harmlessly; a sprung
// trap goes 3 s later. Anything else, and anything after the snap, leaves
// it as it is.
#include "platform/core/Component.h"
#include "platform/core/Name.h"
#include "platform/core/Ref.h"

namespace zirna {

class Animator;
class AudioSource;
class ClassRegistry;
class Player;

class BearTrap : public Component {
 public:
  Name ttag{"Player"};     // caught
  Name itag{"Item"};       // springs it harmlessly
  Ref<AudioSource> aud;    // the snap
  Ref<Animator> anim;      // "set" on the player, "done" when sprung by an item
  Ref<Player> p;           // looked up at the first catch
  bool canDetonate = true; // still open

  // First run: the audio source and the animation controller.
  void onStart() override;
  void onTriggerEnter(Collider& other) override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna

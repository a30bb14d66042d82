#pragma once
// The sandbox panel: the board of buttons and value labels that drives the
// sandbox commands. It writes the five value labels when a command changes
// its value, sets which of the remove, clone and delete buttons can be
// pressed when it is asked to refresh, and shows or hides the throw button.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class Button;
class ClassRegistry;
class ItemSpawner;
class ModMenu;
class Player;
class Text;

class ModPanel : public Component {
 public:
  Ref<Button> destroyOBJ;    // deletes the newest object made in the sandbox
  Ref<Button> cloneItemOBJ;  // clones the carried item
  Ref<Button> killZirna;     // removes the newest enemy
  Ref<Button> killSpider;    // removes the newest spider
  Ref<Button> throwButtn;    // throws the carried item; hidden after a throw
  Ref<Button> killAZirna;    // removes the newest ally
  Ref<ModMenu> menu;
  Ref<ItemSpawner> iS;
  Ref<Player> p;
  Ref<Text> FOVTxt;
  Ref<Text> sizeTxt;
  Ref<Text> gameSpeed;
  Ref<Text> gSizeTxt;
  Ref<Text> moveSpeed;

  void onStart() override;  // Cache

  void Cache();
  // The remove buttons follow their lists, the clone button the hand, the
  // delete button the container of placed objects.
  void UpdateModPanel();
  void ThrowB();
  void UpdateSpeed(float s);
  void UpdateMSpeed(float s);
  void UpdateSize(float s);
  void UpdateGSize(float s);
  void UpdateFOV(float s);

  // "<prefix><s>" with up to seven significant digits, no trailing zeros.
  static std::string label(const char* prefix, float s);

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna
